#!/usr/bin/env bash
# Writes resources/Licenses/<Name>.txt for every library the program links: the Debian
# copyright file of the library's package, as installed by scripts/install-deps.sh. The about
# window's licence list (Core/About/LicenseList.cpp) names the same libraries, each with the
# licence of its copyright file's "Files: *" paragraph; a test checks that the two agree.
#
# Run from the repository root after installing the packages; commit the result.
set -euo pipefail

out=resources/Licenses
mkdir -p "$out"

# Display name | Debian package whose copyright file holds the licence
libraries=(
  "Qt 6|qt6-base-dev"
  "QCustomPlot|libqcustomplot-dev"
  "QtKeychain|qtkeychain-qt6-dev"
  "fmt|libfmt-dev"
  "spdlog|libspdlog-dev"
  "JSON for Modern C++|nlohmann-json3-dev"
  "libplist|libplist-dev"
  "SQLite|libsqlite3-dev"
  "SQLiteCpp|libsqlitecpp-dev"
  "HDF5|libhdf5-dev"
  "Eigen|libeigen3-dev"
  "FFTW|libfftw3-dev"
  "LAPACK|liblapack-dev"
  "Little CMS|liblcms2-dev"
  "libcurl|libcurl4-openssl-dev"
  "OpenSSL|libssl-dev"
  "ICU|libicu-dev"
  "zlib|zlib1g-dev"
  "LZ4|liblz4-dev"
  "XZ Utils|liblzma-dev"
)

for entry in "${libraries[@]}"; do
  name=${entry%%|*}
  package=${entry#*|}
  source=/usr/share/doc/$package/copyright
  if [[ ! -f $source ]]; then
    echo "missing $source (install the package first)" >&2
    exit 1
  fi
  cp "$source" "$out/$name.txt"
  licence=$(awk '/^Files: \*$/ {inside=1} inside && /^License:/ {sub(/^License: */, ""); print; exit}' "$source")
  printf '%-22s %s\n' "$name" "${licence:-?}"
done

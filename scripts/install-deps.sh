#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the developer scripts need.
# Idempotent: when everything is present it only runs dpkg queries.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config git
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # storage and formats
  libsqlite3-dev libsqlitecpp-dev libhdf5-dev zlib1g-dev liblz4-dev liblzma-dev
  libplist-dev nlohmann-json3-dev
  # the Qt event loop behind the main queue; Qt Network's local sockets hand a later start's
  # requests to the running program
  qt6-base-dev libqt6network6
  # the program's own SVG icons (fallbacks of the icon theme)
  libqt6svg6
  # the face the structure drawer sets and measures its atom labels in
  fonts-dejavu-core
  # colour management
  liblcms2-dev
  # logging and text
  libfmt-dev libspdlog-dev libicu-dev
  # numerics
  libeigen3-dev liblapack-dev libblas-dev libfftw3-dev
  # reference implementations the benchmarks compare against
  libcminpack-dev libisospec++-dev
  # RDKit, the anchor of the structure drawer: its library for the benchmark, its Python
  # module and sample molecules for the comparison of the drawings (scripts/compare_smiles_drawings.py)
  librdkit-dev python3-rdkit rdkit-data
  # network, digests, identifiers
  libcurl4-openssl-dev libssl-dev uuid-dev
  qtkeychain-qt6-dev
  # the accounts tests run a stand-in wallet service on a private session bus
  dbus-daemon
  # libFuzzer targets of the decoders (-DVELO_FUZZ=ON, fuzz/); clang 14 lacks std::source_location;
  # llvm-16 brings the symbolizer that clang 16's sanitizer runtime needs for readable stacks
  clang-16 libclang-rt-16-dev libfuzzer-16-dev llvm-16
  # generators of the committed data tables (scripts/)
  python3 python3-mpmath python3-numpy python3-scipy python3-periodictable python3-pymatgen
  gmt-common python3-matplotlib
  python3-jplephem python3-astropy
  # the plotting framework of the plot layer (its Qt 6 build) and PDF output
  libqcustomplot-dev
  # the start-up test of the program runs it on a virtual display; the door tests answer its
  # alerts there
  xvfb xauth xdotool
  # the probe of the real program's main thread (bench/Velorametrics/Program/) pings its window
  # through the X server; its script runs the program under a window manager
  libxcb1-dev openbox
  # a decimal-comma locale made at test time (localedef and its sources)
  locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"

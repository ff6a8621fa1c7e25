#!/usr/bin/env bash
# Writes resources/Licenses/<Name>.txt for every library the program links: the copyright
# lines and the licence text of the library's package, read from its Debian copyright file as
# installed by scripts/install-deps.sh. The about window's licence list
# (Core/About/LicenseList.cpp) names the same libraries, each with the licence name this script
# prints (that of the copyright file's "Files: *" paragraph).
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
  licence=$(python3 - "$source" "$out/$name.txt" <<'PY'
# The licence of the "Files: *" paragraph of a machine-readable Debian copyright file: its
# copyright lines, then the licence's text (the paragraph's own, else the stand-alone
# "License:" paragraph of that name, else the system's common licence of that name).
import os, sys
source, target = sys.argv[1], sys.argv[2]
paragraphs, current = [], []
for line in open(source, encoding="utf-8"):
    line = line.rstrip("\n")
    if not line.strip():
        if current: paragraphs.append(current)
        current = []
    else:
        current.append(line)
if current: paragraphs.append(current)

def fields(paragraph):
    result, key = {}, None
    for line in paragraph:
        if line[:1] in (" ", "\t") and key:
            result[key].append(line[1:])
        elif ":" in line:
            key, value = line.split(":", 1)
            result[key] = [value.strip()]
    return result

def body(lines):
    return "\n".join("" if l.strip() == "." else l for l in lines).strip()

records = [fields(p) for p in paragraphs]
main = next((r for r in records if r.get("Files", [""])[0] == "*"), None)
if not main or "License" not in main:
    sys.exit("no 'Files: *' paragraph with a licence in " + source)
licence = main["License"][0]
text = body(main["License"][1:])
if not text:
    alone = next((r for r in records if "Files" not in r and r.get("License", [""])[0] == licence
                  and len(r["License"]) > 1), None)
    if alone: text = body(alone["License"][1:])
common = "/usr/share/common-licenses/" + licence.split()[0].rstrip("+")
if os.path.isfile(common) and (not text or "/usr/share/common-licenses" in text):
    text = (text + "\n\n" if text else "") + open(common, encoding="utf-8").read().strip()
if not text:
    sys.exit("no licence text for " + licence + " in " + source)
copyright = "\n".join(main.get("Copyright", [])).strip()
with open(target, "w", encoding="utf-8") as out:
    if copyright and not copyright.lower().startswith("copyright"): copyright = "Copyright " + copyright
    out.write((copyright + "\n\n" if copyright else "") + text + "\n")
print(licence)
PY
)
  printf '%-22s %s\n' "$name" "$licence"
done

#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
# Usage: scripts/run.sh [velorametrics arguments, e.g. project.vlr]   (BUILD_DIR overrides the build folder)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"

bash "$root/scripts/install-deps.sh"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --parallel "$(nproc)" --target velorametrics

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Built $build/velorametrics, but there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)."
  echo "Start it on a virtual display with:"
  echo "    xvfb-run -a $build/velorametrics $*"
  echo "or log in to a desktop session (or use ssh -X) and run this script again."
  exit 1
fi
exec "$build/velorametrics" "$@"

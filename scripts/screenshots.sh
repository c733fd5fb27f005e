#!/bin/sh
# Renders the windows offscreen to docs/: main-window.png, advanced-options.png,
# help.png (the "?" help) and run-summary.png (after a run over the example).
# Usage: scripts/screenshots.sh [build-folder]   (default: build-gui)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-gui"}
cmake -S "$root" -B "$build" -DTARNIX_BUILD_GUI=ON >/dev/null
cmake --build "$build" -j2 --target tarnix_gui_screenshots
mkdir -p "$root/docs"
QT_QPA_PLATFORM=offscreen "$build/tarnix_gui_screenshots" "$root/docs" "$root/examples/family.ged"
echo "wrote the pictures in $root/docs"

#!/bin/sh
# Renders the main window and the Advanced Options dialog offscreen to
# docs/main-window.png and docs/advanced-options.png.
# Usage: scripts/screenshots.sh [build-folder]   (default: build-gui)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-gui"}
cmake -S "$root" -B "$build" -DTARNIX_BUILD_GUI=ON >/dev/null
cmake --build "$build" -j2 --target tarnix_gui_screenshots
mkdir -p "$root/docs"
QT_QPA_PLATFORM=offscreen "$build/tarnix_gui_screenshots" "$root/docs"
echo "wrote $root/docs/main-window.png and $root/docs/advanced-options.png"

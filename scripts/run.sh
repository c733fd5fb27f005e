#!/usr/bin/env bash
# Builds TARNIX and runs the console program. Without file names it processes
# the shipped example, examples/family.ged, into examples/out/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
echo "Building TARNIX (the first time takes a few minutes)..." >&2
"$root/scripts/build.sh" >/dev/null
if (($# == 0)); then
  mkdir -p "$root/examples/out"
  cd "$root/examples/out"
  exec "$root/build/tarnix" --batch "$root/examples/family.ged" "$root/examples/out/family.ged"
fi
exec "$root/build/tarnix" "$@"

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build-fuzz/) and runs one of them.
# Usage: scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
#   TARGET: date_interpreter, line_reader, console_options or whole_run
# New inputs collect in build-fuzz/corpus/TARGET; the seeds in fuzz/corpus/TARGET
# are read, never written. A crash leaves its input in build-fuzz/ (crash-*).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if (($# < 2)); then
  echo "usage: $0 TARGET SECONDS [libFuzzer options...]" >&2
  exit 2
fi
target=$1 seconds=$2
shift 2
"$root/scripts/install-deps.sh" clang libclang-rt-14-dev
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARNIX_FUZZ=ON -DTARNIX_BUILD_TESTS=OFF -DTARNIX_BUILD_GUI=OFF >/dev/null
cmake --build "$build" -j2 --target "${target}_fuzz"
mkdir -p "$build/corpus/$target"
cd "$build"
exec "./${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 \
  -timeout=20 "$@" "corpus/$target" "$root/fuzz/corpus/$target"

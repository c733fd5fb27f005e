#!/bin/sh
# Builds the benchmarks in Release mode (build-bench/) and runs them.
# Extra arguments go to the benchmark binary, e.g. --benchmark_filter=Sort.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" libbenchmark-dev
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release \
  -DTARNIX_BUILD_BENCH=ON -DTARNIX_BUILD_TESTS=OFF -DTARNIX_BUILD_GUI=OFF
cmake --build "$root/build-bench" -j2 --target tarnix_bench
exec "$root/build-bench/tarnix_bench" "$@"

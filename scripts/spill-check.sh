#!/bin/sh
# Runs TARNIX on INPUT twice, once freely and once in a memory cgroup of
# LIMIT_MB megabytes (smaller than its tables, so their pages must go to disk
# and come back), and compares every file the two runs write.
#   scripts/spill-check.sh INPUT LIMIT_MB [tarnix options...]
# Needs root for the cgroup (v1 or v2); uses build/tarnix.
set -eu
[ $# -ge 2 ] || { echo "usage: $0 INPUT LIMIT_MB [options]" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
input=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
limit_mb=$2
shift 2
tarnix=$root/build/tarnix
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${cg:-}" ] && rmdir "$cg" 2>/dev/null || true' EXIT

# A cgroup of our own under the one this shell is in.
own=$(sed -n 's/^[0-9]*:memory:\(.*\)$/\1/p' /proc/self/cgroup)
if [ -n "$own" ] && [ -d "/sys/fs/cgroup/memory$own" ]; then
  cg=/sys/fs/cgroup/memory$own/tarnix-spill.$$
  mkdir "$cg"
  echo $((limit_mb * 1024 * 1024)) > "$cg/memory.limit_in_bytes"
  peak_file=$cg/memory.max_usage_in_bytes
else
  own=$(sed -n 's/^0::\(.*\)$/\1/p' /proc/self/cgroup)
  cg=/sys/fs/cgroup$own/tarnix-spill.$$
  mkdir "$cg"
  echo $((limit_mb * 1024 * 1024)) > "$cg/memory.max"
  peak_file=$cg/memory.peak
fi

( mkdir -p "$work/free"; cd "$work/free"; "$tarnix" --batch --quiet "$@" "$input" "$work/free/out.ged" > console.txt 2>&1 || true )
( mkdir -p "$work/tight"; cd "$work/tight"
  sh -c 'echo $$ > "$1/cgroup.procs"; shift; exec "$@"' _ "$cg" \
    "$tarnix" --batch --quiet "$@" "$input" "$work/tight/out.ged" > console.txt 2>&1 ) || true
sed -i "s|$work/tight|DIR|g" "$work/tight/console.txt"
sed -i "s|$work/free|DIR|g" "$work/free/console.txt"
echo "peak memory of the limited run: $(( $(cat "$peak_file") / 1024 / 1024 )) MB (limit $limit_mb MB)"
if diff -r "$work/free" "$work/tight"; then
  echo "same output ($(wc -c < "$work/free/out.ged") bytes)"
else
  echo "DIFFERENT output" >&2
  exit 1
fi

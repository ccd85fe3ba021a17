#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the seconds given,
# starting from its committed seed corpus. A crash fails the run and leaves
# its input in build-fuzz/ to become a fixture of the ordinary tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
dir="$root/build-fuzz"
CC=clang CXX=clang++ "$root/scripts/build.sh" "$dir" -DVARNELO_FUZZ=ON
for target in "$dir"/tests/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$dir/corpus/${name#fuzz_}"
  mkdir -p "$corpus"
  cp -n "$root/tests/fuzz/corpus/${name#fuzz_}/"* "$corpus/" 2>/dev/null || true
  echo "-- $name for ${seconds}s"
  (cd "$dir" && ASAN_OPTIONS=detect_leaks=0 "$target" -max_total_time="$seconds" -max_len=65536 \
     -rss_limit_mb=4096 -print_final_stats=0 "$corpus" 2>&1 | tail -n 3)
done

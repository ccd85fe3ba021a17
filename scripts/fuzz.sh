#!/usr/bin/env bash
# Builds the fuzz targets with clang into the folder given (build-fuzz/ by
# default) and runs each for the seconds given, starting from its committed
# seed corpus. A target that fails prints its whole report; the input that
# made it fail stays in the folder's crashes/, under the path the report
# names, to become a fixture of the ordinary tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
dir=${2:-$root/build-fuzz}
CC=clang CXX=clang++ "$root/scripts/build.sh" "$dir" -DVARNELO_FUZZ=ON
dir=$(cd "$dir" && pwd)
mkdir -p "$dir/crashes" "$dir/logs"
failed=()
for target in "$dir"/tests/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$dir/corpus/${name#fuzz_}"
  log="$dir/logs/$name.log"
  mkdir -p "$corpus"
  cp -n "$root/tests/fuzz/corpus/${name#fuzz_}/"* "$corpus/" 2>/dev/null || true
  echo "-- $name for ${seconds}s"
  if (cd "$dir" && ASAN_OPTIONS=detect_leaks=0 "$target" -max_total_time="$seconds" -max_len=65536 \
        -rss_limit_mb=4096 -print_final_stats=0 -artifact_prefix="$dir/crashes/$name-" \
        "$corpus" >"$log" 2>&1); then
    tail -n 1 "$log"
  else
    # The whole report: the sanitizer's stack and the line naming the input.
    cat "$log"
    echo "-- $name failed; its input is kept in $dir/crashes/:"
    ls -l "$dir/crashes/$name-"* 2>/dev/null || true
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}" >&2
  exit 1
fi

#!/usr/bin/env bash
# ./run under a home of its own: it installs the program into the library
# folder, says nothing when there is nothing to do, and a clean rebuild
# replaces the program file alone, leaving the library's data byte for byte.
#
#   scripts_test.sh SOURCE_DIR BUILT_TREE
#
# BUILT_TREE is an up-to-date build of the program; the clean rebuild goes
# into a temporary folder.
set -euo pipefail
source_dir=$1
built_tree=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir "$HOME"
unset VARNELO_LIBRARY VARNELO_BUILD_DIR

fail() { echo "FAIL: $*" >&2; exit 1; }
run() { "$source_dir/run" "$@"; }
from_built() { VARNELO_BUILD_DIR="$built_tree" run "$@"; }

# Every file and folder below the library but the program: its path, size,
# mode, modification time and, for files, its bytes.
snapshot() {
  (cd "$1" && find . -mindepth 1 ! -path ./varnelo -printf '%p %s %m %T@\n' | LC_ALL=C sort &&
     find . -type f ! -path ./varnelo -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
}

echo "-- the default library is ~/Varnelo, and nothing else lands in the home"
from_built --install-only
library="$HOME/Varnelo"
cmp "$built_tree/varnelo" "$library/varnelo" || fail "the library holds no copy of the program"
[ -x "$library/varnelo" ] || fail "the installed program is not executable"
[ "$(ls -A "$HOME")" = Varnelo ] || fail "the home holds more than the library: $(ls -A "$HOME")"

echo "-- nothing to build and nothing to install: nothing printed"
output=$(from_built --install-only 2>&1)
[ -z "$output" ] || fail "an up-to-date ./run printed: $output"

echo "-- the library's data, as the program writes it (GBK inside, UTF-8 names)"
printf '[1]\r\n\xb7\xd6\xc0\xe0\xc3\xfb\xb3\xc6=C\xd3\xef\xd1\xd4\r\n' >"$library/代码分类.Q-DB"
printf '[1]\r\n\xb4\xfa\xc2\xeb\xc3\xfb\xb3\xc6=\xbf\xec\xcb\xd9\xc5\xc5\xd0\xf2\r\n' >"$library/代码数据.Q-DB"
mkdir "$library/代码目录"
printf 'int main() { return 0; } // \xb4\xfa\xc2\xeb\r\n' >"$library/代码目录/1.Q-Code"
: >"$library/代码目录/2.Q-Code"
before=$(snapshot "$library")

echo "-- a clean rebuild replaces the program file alone, by a new file"
# An older program stands in the library; a second name for it stands for a
# copy that is running, which must keep its own file.
printf 'an older program' >"$work/older"
cp "$work/older" "$library/varnelo"
ln "$library/varnelo" "$work/running"
VARNELO_BUILD_DIR="$work/build" run --install-only
cmp "$work/build/varnelo" "$library/varnelo" || fail "the rebuilt program was not installed"
cmp -s "$work/older" "$work/running" || fail "the running copy's file was written over"
[ "$(snapshot "$library")" = "$before" ] || fail "the library's data changed"
[ -z "$(find "$library" -maxdepth 1 -name '.varnelo.*')" ] || fail "a staged copy was left behind"
tests_built=$(find "$work/build" -name '*_test' -type f -perm -u+x | head -n 3)
[ -z "$tests_built" ] || fail "./run built test programs: $tests_built"

echo "-- the folder named by --library or VARNELO_LIBRARY"
other="$work/别处 的库"
env_lib="$work/env-library"
from_built --install-only --library "$other"
VARNELO_LIBRARY="$env_lib" from_built --install-only
VARNELO_LIBRARY="$env_lib" from_built --install-only --library="$other/second"
for folder in "$other" "$env_lib" "$other/second"; do
  cmp "$built_tree/varnelo" "$folder/varnelo" || fail "no program in $folder"
done
[ "$(snapshot "$library")" = "$before" ] || fail "another library's install touched the default one"

echo "-- a library inside the source or the build tree is refused, and nothing is made"
for inside in "$source_dir/library-$$" "$built_tree/library-$$"; do
  if from_built --install-only --library "$inside" 2>/dev/null; then fail "accepted $inside"; fi
  [ ! -e "$inside" ] || { rm -rf "$inside"; fail "made $inside"; }
done

echo "all passed"

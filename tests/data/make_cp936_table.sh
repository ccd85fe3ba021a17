#!/usr/bin/env bash
# Writes cp936_table.txt beside this script: every byte sequence of Windows'
# code page 936 with the UTF-16 unit it stands for, as ICU's converter
# "windows-936-2000" gives them (uconv, Debian package icu-devtools). That
# converter is Microsoft's table; glibc's GBK is not.
#
# Format, one line per first byte, in hex:
#   "00 " and the units of the single bytes 00 to 7F, four digits each;
#   "80 " and the unit of byte 80, and "FF " and that of byte FF;
#   for each lead byte 81 to FE, the lead byte, a space and the units of its
#   190 pairs, trail bytes 40 to 7E and then 80 to FE.
set -euo pipefail
out="$(cd "$(dirname "$0")" && pwd)/cp936_table.txt"

# The units that the given bytes (printf escapes) decode to; fails on any
# byte sequence the converter does not define.
units() {
  printf "$1" | uconv --callback stop -f windows-936-2000 -t UTF-16BE | od -An -v -tx1 | tr -d ' \n' | tr a-f A-F
}

line() {  # first byte, escapes, expected number of units
  local hex
  hex=$(units "$2")
  if [ ${#hex} -ne $(($3 * 4)) ]; then
    echo "row $1: ${#hex} hex digits, expected $(($3 * 4))" >&2
    exit 1
  fi
  echo "$1 $hex"
}

{
  echo "# Windows code page 936, made by make_cp936_table.sh; see there for the format."
  singles=""
  for ((b = 0; b < 0x80; b++)); do singles+=$(printf '\\x%02X' "$b"); done
  line 00 "$singles" 128
  line 80 '\x80' 1
  line FF '\xFF' 1
  for ((lead = 0x81; lead <= 0xFE; lead++)); do
    pairs=""
    for ((trail = 0x40; trail <= 0xFE; trail++)); do
      ((trail == 0x7F)) && continue
      pairs+=$(printf '\\x%02X\\x%02X' "$lead" "$trail")
    done
    line "$(printf '%02X' "$lead")" "$pairs" 190
  done
} >"$out"

#!/usr/bin/env bash
# Runs a Release build of tabulor on inputs of hostile sizes and shows, for each, the input
# size, peak memory (max RSS), wall time, exit status and the message it ended with.
#
#   bash fuzz/hostile_sizes.sh [SCALE]
#
# SCALE (default 1) multiplies every size. The inputs, at scale 1:
#   long-line      a source line of 20 M units (40 MB) with no CR after it
#   empty-lines    5 M empty lines (CR LF) after [Text]
#   pv-long-line   a pv.txt of one 50 MB line, without END
#   pv-long-word   a pv.txt of one 50 MB word with its number, then END
#   big-header     a header.txt of 50 MB (1 M lines of 50 bytes)
#   equal-codes    3 M entries, all with the code "a", 3 M different words
#   equal-entries  3 M identical entries
# Every run must end by itself, with status 0 or with the report and status 1: a run ended by
# a signal, or with another status, is a failure of the script (exit 1). Memory is shown with
# its ratio to the input size; it should stay a small multiple of it.
#
# Environment: BUILD_DIR (default build-hostile in the repository), TMPDIR. Needs GNU time
# (Debian package time) and iconv.
set -uo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build-hostile}
scale=${1:-1}
if ! [[ "$scale" =~ ^[0-9]+$ ]] || [ "$scale" -lt 1 ]; then
  sed -n '2,20s/^# \{0,1\}//p' "$0" >&2
  exit 2
fi
[ -x /usr/bin/time ] || { echo "hostile: GNU time is needed (package time)" >&2; exit 1; }

echo "hostile: building Release in $build"
log=$(mktemp "${TMPDIR:-/tmp}/tabulor-hostile-build-XXXXXX")
if ! { cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTABULOR_BUILD_TESTS=OFF &&
       cmake --build "$build" -j"$(nproc)" --target tabulor; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"
tabulor=$build/tabulor

work=$(mktemp -d "${TMPDIR:-/tmp}/tabulor-hostile-XXXXXX")
trap 'rm -rf "$work"' EXIT

# UTF-8 text on standard input to a source table: byte-order mark, then UTF-16LE.
to_table() {
  printf '\377\376'
  iconv -f UTF-8 -t UTF-16LE
}

companions() {
  echo END >"$1/pv.txt"
  printf 'SCIM_Generic_Table_Phrase_Library_TEXT\nBEGIN_CHAR_PROMPTS_DEFINITION\n' >"$1/header.txt"
}

make_case() {
  local name=$1 dir=$work/$1
  mkdir -p "$dir"
  companions "$dir"
  case "$name" in
    long-line)
      { printf '[Text]\r\n\344\270\255'
        head -c $((20000000 * scale)) /dev/zero | tr '\0' 'a'; } | to_table >"$dir/table.txt" ;;
    empty-lines)
      { printf '[Text]\r\n'
        yes $'\r' | head -n $((5000000 * scale)); } | to_table >"$dir/table.txt" ;;
    pv-long-line)
      printf '[Text]\r\n\344\270\255a\r\n' | to_table >"$dir/table.txt"
      head -c $((50000000 * scale)) /dev/zero | tr '\0' '7' >"$dir/pv.txt" ;;
    pv-long-word)
      printf '[Text]\r\n\344\270\255a\r\n' | to_table >"$dir/table.txt"
      { head -c $((50000000 * scale)) /dev/zero | tr '\0' 'w'
        printf ' 1\nEND\n'; } >"$dir/pv.txt" ;;
    big-header)
      printf '[Text]\r\n\344\270\255a\r\n' | to_table >"$dir/table.txt"
      yes 'HEADER LINE OF FIFTY BYTES ......................' |
        head -n $((1000000 * scale)) >"$dir/header.txt" ;;
    equal-codes)
      # Words of two CJK characters, U+4E00 + i / 1000 and U+4E00 + i % 1000: all different.
      LC_ALL=C awk -v n=$((3000000 * scale)) 'BEGIN {
          printf "[Text]\r\n"
          for (i = 0; i < n; ++i) {
            a = 19968 + int(i / 1000); b = 19968 + i % 1000
            printf "%c%c%c%c%c%ca\r\n", 224 + int(a / 4096), 128 + int(a / 64) % 64, 128 + a % 64,
                   224 + int(b / 4096), 128 + int(b / 64) % 64, 128 + b % 64
          } }' | LC_ALL=C to_table >"$dir/table.txt" ;;
    equal-entries)
      { printf '[Text]\r\n'
        yes $'\344\270\255a\r' | head -n $((3000000 * scale)); } | to_table >"$dir/table.txt" ;;
  esac
}

cases=(long-line empty-lines pv-long-line pv-long-word big-header equal-codes equal-entries)
failed=0
printf '%-14s %9s %9s %7s %8s %5s  %s\n' case "input MB" "peak MB" ratio seconds exit message
for name in "${cases[@]}"; do
  make_case "$name"
  dir=$work/$name
  input_bytes=$(cat "$dir/table.txt" "$dir/pv.txt" "$dir/header.txt" | wc -c)
  (cd "$dir" && LC_ALL=C.UTF-8 /usr/bin/time -f '%M %e %x' -o time.txt \
     "$tabulor" table.txt out.txt </dev/null >stdout.txt 2>stderr.txt)
  # GNU time puts a line about a failed status or a signal before its own.
  read -r peak_kb seconds status < <(tail -n 1 "$dir/time.txt")
  if grep -q 'terminated by signal' "$dir/time.txt"; then
    status="sig$(sed -n 's/.*signal \([0-9]*\).*/\1/p' "$dir/time.txt")"
  fi
  if [ "$status" = 0 ]; then
    message=$(tail -n 1 "$dir/stdout.txt")
  else
    message=$(sed -n 2p "$dir/stderr.txt" | cut -c 1-60)
  fi
  if [ "$status" != 0 ] &&
     { [ "$status" != 1 ] || ! grep -q '^Exception ' "$dir/stderr.txt"; }; then
    message="FAILED: $(head -c 200 "$dir/stderr.txt" | tr '\n' ' ')"
    failed=1
  fi
  awk -v n="$name" -v i="$input_bytes" -v p="$peak_kb" -v s="$seconds" -v x="$status" \
    -v m="$message" 'BEGIN {
      printf "%-14s %9.1f %9.1f %7.2f %8s %5s  %s\n",
             n, i / 1e6, p * 1024 / 1e6, p * 1024 / i, s, x, m
    }'
  rm -rf "$dir"
done
exit "$failed"

#!/usr/bin/env bash
# Runs a few conversions under valgrind's memcheck and reports invalid accesses, uses of
# uninitialised memory and leaks.
#
#   bash fuzz/valgrind.sh
#
# The runs: the bundled example (examples/) in C.UTF-8 and in the C locale, the example written
# to standard output, a generated table of 20,000 entries (bench/gen_table), and runs that
# fail (pv.txt without END, a source table without its byte-order mark, a header.txt that is a
# directory, a source table cut short). Each runs as
#   valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect
# and must show no error, with the program's own exit status: 0 for a conversion, 1 for a
# failure. Exit status 1 when any run shows an error.
#
# Environment: BUILD_DIR (default build-valgrind in the repository), TMPDIR. Needs valgrind
# (Debian package valgrind).
set -uo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$repo/build-valgrind}
if ! command -v valgrind >/dev/null; then
  echo "valgrind: valgrind is needed (package valgrind)" >&2
  exit 1
fi

echo "valgrind: building in $build"
if ! { cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABULOR_BUILD_BENCH=ON &&
       cmake --build "$build" -j"$(nproc)" --target tabulor gen_table; } >"$build.log" 2>&1; then
  tail -n 40 "$build.log" >&2
  exit 1
fi
rm -f "$build.log"

work=$(mktemp -d "${TMPDIR:-/tmp}/tabulor-valgrind-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Sets up the directory of one run from the example, then changes what the run needs.
prepare() {
  local dir=$work/$1
  mkdir -p "$dir"
  cp "$repo/examples/pinyin.txt" "$repo/examples/pv.txt" "$repo/examples/header.txt" "$dir/"
  case "$1" in
    pv-without-end) sed -i '/^END$/d' "$dir/pv.txt" ;;
    no-byte-order-mark) tail -c +3 "$repo/examples/pinyin.txt" >"$dir/pinyin.txt" ;;
    header-is-directory) rm "$dir/header.txt" && mkdir "$dir/header.txt" ;;
    table-cut-short) head -c 301 "$repo/examples/pinyin.txt" >"$dir/pinyin.txt" ;;
    generated)
      "$build/bench/gen_table" 20000 "$dir" >/dev/null && mv "$dir/table.txt" "$dir/pinyin.txt" ;;
  esac
}

# name, locale, output path, expected exit status of the program
runs=(
  "example C.UTF-8 out.txt 0"
  "example-c-locale C out.txt 0"
  "example-to-stdout C.UTF-8 - 0"
  "generated C.UTF-8 out.txt 0"
  "pv-without-end C.UTF-8 out.txt 1"
  "no-byte-order-mark C.UTF-8 out.txt 1"
  "header-is-directory C.UTF-8 out.txt 1"
  "table-cut-short C.UTF-8 out.txt 1"
)

failed=0
printf '%-20s %6s %8s %10s %10s %11s  %s\n' run status errors definite indirect "reachable" result
for run_line in "${runs[@]}"; do
  read -r name locale out expected <<<"$run_line"
  prepare "$name"
  dir=$work/$name
  [ "$out" = - ] && out=""
  (cd "$dir" && LC_ALL=$locale valgrind --error-exitcode=1 --leak-check=full \
     --errors-for-leak-kinds=definite,indirect --log-file=valgrind.txt \
     "$build/tabulor" pinyin.txt "$out" </dev/null >stdout.txt 2>stderr.txt)
  status=$?
  log=$dir/valgrind.txt
  errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9,]*\) errors.*/\1/p' "$log" | tail -n 1)
  lost() { sed -n "s/.*$1: \([0-9,]*\) bytes.*/\1/p" "$log" | tail -n 1; }
  definite=$(lost "definitely lost")
  indirect=$(lost "indirectly lost")
  reachable=$(lost "still reachable")
  result=ok
  if [ "${errors:-?}" != 0 ] || [ "$status" != "$expected" ]; then
    result="FAILED (expected status $expected)"
    failed=1
  fi
  printf '%-20s %6s %8s %10s %10s %11s  %s\n' "$name" "$status" "${errors:-?}" "${definite:-0}" \
    "${indirect:-0}" "${reachable:-0}" "$result"
  if [ "$result" != ok ]; then
    grep -E '^==[0-9]+== (Invalid|Conditional|Use of|Syscall|Mismatched|[0-9,]+ bytes in)' "$log" |
      head -n 10 | sed 's/^/    /'
    sed -n 1,2p "$dir/stderr.txt" | sed 's/^/    program: /'
    kept=${TMPDIR:-/tmp}/tabulor-valgrind-$name.txt
    cp "$log" "$kept" && echo "    log: $kept"
  fi
done
exit "$failed"

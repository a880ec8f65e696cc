#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each of them for a while.
#
#   bash fuzz/run.sh SECONDS [TARGET...]
#
# TARGET is a target name without "_fuzzer" (source_reader, frequency_list, table_writer,
# whole_number, encoding, check, fcitx5, rime, cin, scim_reader, libime_reader, rime_reader,
# cin_reader); all of them by default. Each target starts from a copy
# of its seed corpus in fuzz/corpus/TARGET and runs SECONDS seconds (-max_total_time) with
# -rss_limit_mb=2048, its dictionary fuzz/dict/TARGET.dict and its own flags, one a line, in
# fuzz/options/TARGET, where there are any; up to FUZZ_PARALLEL targets (default: the number of
# cores) run at once.
# Findings (crash-*, leak-*, timeout-*, oom-* inputs) and each target's log land in
# BUILD/work/TARGET; reproduce one with  BUILD/fuzz/TARGET_fuzzer BUILD/work/TARGET/crash-...
#
# Environment: FUZZ_BUILD_DIR (default build-fuzz in the repository), CXX (default clang++),
# FUZZ_PARALLEL. Exit status: 0 when no target found anything, 1 otherwise or when the build
# fails.
set -uo pipefail

usage() {
  sed -n '2,19s/^# \{0,1\}//p' "$0"
}

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  usage >&2
  exit 2
fi
seconds=$1
shift

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$repo/build-fuzz}
case "$build" in /*) ;; *) build=$PWD/$build ;; esac
all_targets=(source_reader frequency_list table_writer whole_number encoding check fcitx5 rime cin
             scim_reader libime_reader rime_reader cin_reader)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")
parallel=${FUZZ_PARALLEL:-$(nproc)}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# Where each block was allocated is kept two calls deep: a report still shows the whole stack of
# the bad access, and the whole-program targets, which allocate much, lose a tenth of their time
# to deeper allocation stacks.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=2}

echo "fuzz: building the targets in $build"
if ! cmake -S "$repo" -B "$build" -DCMAKE_CXX_COMPILER="${CXX:-clang++}" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABULOR_FUZZ=ON -DTABULOR_BUILD_TESTS=OFF \
      >"$build.configure.log" 2>&1; then
  cat "$build.configure.log" >&2
  echo "fuzz: configuring failed" >&2
  exit 1
fi
rm -f "$build.configure.log"
if ! cmake --build "$build" -j"$(nproc)" --target "${targets[@]/%/_fuzzer}" >"$build/build.log" 2>&1
then
  tail -n 50 "$build/build.log" >&2
  echo "fuzz: building failed" >&2
  exit 1
fi

run_target() {
  local name=$1
  local work=$build/work/$name
  rm -rf "$work"
  mkdir -p "$work/corpus"
  cp "$repo/fuzz/corpus/$name/"* "$work/corpus/"
  local dict=()
  [ -f "$repo/fuzz/dict/$name.dict" ] && dict=(-dict="$repo/fuzz/dict/$name.dict")
  local options=()
  [ -f "$repo/fuzz/options/$name" ] && mapfile -t options <"$repo/fuzz/options/$name"
  (
    cd "$work" &&
      "$build/fuzz/${name}_fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 \
        -print_final_stats=1 -artifact_prefix="$work/" "${dict[@]}" "${options[@]}" corpus
  ) >"$work/log.txt" 2>&1
  echo $? >"$work/status"
}

echo "fuzz: running ${targets[*]} for $seconds s each, $parallel at a time"
running=0
for name in "${targets[@]}"; do
  if [ ! -d "$repo/fuzz/corpus/$name" ]; then
    echo "fuzz: no target $name" >&2
    exit 2
  fi
  run_target "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

found=0
printf '%-16s %10s %8s %9s %8s  %s\n' target runs exec/s "new units" "rss MB" result
for name in "${targets[@]}"; do
  work=$build/work/$name
  stat() { sed -n "s/^stat::$1: *//p" "$work/log.txt" | tail -n 1; }
  status=$(cat "$work/status")
  findings=$(find "$work" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' \
               -o -name 'timeout-*' -o -name 'oom-*' -o -name 'slow-unit-*' \) | sort)
  result=ok
  if [ "$status" != 0 ] || [ -n "$findings" ]; then
    result="FOUND (exit status $status)"
    found=1
  fi
  printf '%-16s %10s %8s %9s %8s  %s\n' "$name" "$(stat number_of_executed_units)" \
    "$(stat average_exec_per_sec)" "$(stat new_units_added)" "$(stat peak_rss_mb)" "$result"
  if [ "$result" != ok ]; then
    for finding in $findings; do echo "    input: $finding"; done
    # The sanitizer's or the check's own words, and where it happened.
    grep -m 1 -E '^(\*\*\* fuzz check failed|==[0-9]+==ERROR|SUMMARY)|runtime error' \
      "$work/log.txt" | sed 's/^/    /'
    grep -m 12 -E '^    #[0-9]+ ' "$work/log.txt" | sed 's/^/    /'
    echo "    log: $work/log.txt"
  fi
done
if [ "$found" != 0 ]; then
  echo "fuzz: findings above"
  exit 1
fi
echo "fuzz: nothing found"

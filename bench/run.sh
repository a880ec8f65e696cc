#!/usr/bin/env bash
# Benchmark of tabulor on generated tables.
#
#   bash bench/run.sh [SIZES...]      sizes in entries (default 100000 1000000 4000000)
#   bash bench/run.sh --smoke         one tiny size, only checks that everything runs
#                                     (same as BENCH_SMOKE=1)
#
# For every size it generates a table with gen_table and measures, in the same
# run, wall time and peak memory (max RSS) of
#   tabulor          converting the table,
#   iconv            transcoding the same table from UTF-16LE to UTF-8,
#   sort             LC_ALL=C sort --parallel=1 of tabulor's table body lines,
#   scim-make-table  compiling tabulor's output to binary (when installed),
#   tabulor-check    checking the same table (its own section, after each size),
#   tabulor-fcitx5   converting the same table for fcitx5, and libime_tabledict
#                    compiling its output (when installed),
#   tabulor-rime     converting the same table for Rime, and rime_deployer
#                    compiling its output (when installed; up to
#                    BENCH_RIME_DEPLOY_MAX entries, default 1000000),
#   tabulor-cin      converting the same table to .cin,
#   read_table       reading alone of the same table in every format the exporters
#                    read (written by the programs), beside that of the source table,
#                    and tabulor-rime on the SCIM table beside it on the source table.
# Then it times tabulor on tables in the orders that are hardest for its sort
# (gen_table's organ, runs, organ-ties and adversary), each beside the same
# entries shuffled.  Then it checks the figures against the targets, and shows
# tabulor beside the limit marks (its wall time as a multiple of sort's and of
# iconv's on the same table, which are no targets).  It exits 0 whether targets
# are met or not, and 1 when something fails to build or run.
#
# Environment: BENCH_RUNS (runs per measurement, best wall time is kept;
# default 3), BENCH_HARD_SIZES (sizes of the hard orders; default 1000000,
# empty for none), BENCH_RIME_DEPLOY_MAX (largest size rime_deployer compiles:
# it needs about 0.9 GB and 23 s per million entries), BUILD_DIR (default
# build-release), TMPDIR.

set -uo pipefail

die() {
  echo "bench: $*" >&2
  exit 1
}

usage() {
  sed -n '2,34s/^# \{0,1\}//p' "$0"
}

smoke=${BENCH_SMOKE:-0}
sizes=()
for arg in "$@"; do
  case $arg in
    --smoke) smoke=1 ;;
    -h | --help) usage; exit 0 ;;
    '' | *[!0-9]* | 0) echo "bench: bad size '$arg'" >&2; usage >&2; exit 2 ;;
    *) sizes+=("$arg") ;;
  esac
done
if [[ $smoke == 1 ]]; then
  sizes=(20000)
  hard_sizes=(20000)
  runs=1
else
  [[ ${#sizes[@]} -gt 0 ]] || sizes=(100000 1000000 4000000)
  read -r -a hard_sizes <<<"${BENCH_HARD_SIZES-1000000}"
  runs=${BENCH_RUNS:-3}
fi
for n in "${hard_sizes[@]}"; do
  [[ $n =~ ^[1-9][0-9]*$ ]] || die "bad size '$n' in BENCH_HARD_SIZES"
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || die "BENCH_RUNS must be a positive number"

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd) || die "cannot find the project root"
cd "$root" || die "cannot enter $root"
build=${BUILD_DIR:-build-release}
[[ $build == /* ]] || build=$root/$build

timer=/usr/bin/time
if ! { [[ -x $timer ]] && "$timer" -f '%M' true >/dev/null 2>&1; }; then
  die "GNU time is needed at $timer (Debian package 'time')"
fi
for tool in iconv sort awk cmake; do
  command -v "$tool" >/dev/null || die "'$tool' is not installed"
done
scim=$(command -v scim-make-table || true)

work=$(mktemp -d "${TMPDIR:-/tmp}/tabulor-bench.XXXXXX") || die "cannot make a temporary directory"
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

# ---- build --------------------------------------------------------------

find_exe() {  # find_exe DIR NAME: first executable file NAME below DIR
  find "$1" -path '*/CMakeFiles' -prune -o -type f -name "$2" -perm -u+x -print 2>/dev/null | head -n 1
}

echo "Building (Release) in $build ..."
{ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTABULOR_BUILD_BENCH=ON && cmake --build "$build" -j; } \
  >"$work/build.log" 2>&1 || { tail -n 30 "$work/build.log" >&2; die "build failed"; }

tabulor=$build/tabulor
[[ -x $tabulor ]] || tabulor=$(find_exe "$build" tabulor)
[[ -n $tabulor && -x $tabulor ]] || die "no tabulor executable was built under $build"
checker=$build/tabulor-check
[[ -x $checker ]] || checker=$(find_exe "$build" tabulor-check)

gen=$build/bench/gen_table
[[ -x $gen ]] || gen=$(find_exe "$build" gen_table)
if [[ -z $gen || ! -x $gen ]]; then
  # The main project does not include bench/: build the generator on its own.
  { cmake -S bench -B "$build/bench-standalone" -DCMAKE_BUILD_TYPE=Release &&
    cmake --build "$build/bench-standalone" -j; } >>"$work/build.log" 2>&1 ||
    { tail -n 30 "$work/build.log" >&2; die "building gen_table failed"; }
  gen=$build/bench-standalone/gen_table
fi
[[ -x $gen ]] || die "no gen_table executable was built"

# ---- measuring ----------------------------------------------------------

# timed STDOUT LOG CMD...: runs CMD once with stdin from /dev/null and stdout
# to STDOUT (stderr to LOG.err); sets t_wall (seconds) and t_rss (KiB).
timed() {
  local out=$1 log=$2
  shift 2
  local t0 t1 rc
  t0=$(date +%s%N)
  "$timer" -f '%M' -o "$log.rss" "$@" <"/dev/null" >"$out" 2>"$log.err"
  rc=$?
  t1=$(date +%s%N)
  if [[ $rc -ne 0 ]]; then
    echo "bench: '$*' failed (exit $rc) in $PWD" >&2
    tail -n 20 "$log.err" >&2
    return 1
  fi
  t_wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
  t_rss=$(tail -n 1 "$log.rss")
}

# best NAME PREP CMD...: runs PREP then CMD (see timed) $runs times; sets
# best_wall (fastest run) and best_rss (largest peak over the runs).
best() {
  local name=$1 prep=$2 out=$3
  shift 3
  local r
  best_wall='' best_rss=0
  for ((r = 0; r < runs; r++)); do
    eval "$prep"
    timed "$out" "$work/$name" "$@" || return 1
    if [[ -z $best_wall ]] || awk -v a="$t_wall" -v b="$best_wall" 'BEGIN { exit !(a < b) }'; then
      best_wall=$t_wall
    fi
    ((t_rss > best_rss)) && best_rss=$t_rss
  done
  return 0
}

# Checks the generated files themselves (smoke runs only): byte-order mark,
# CR LF line ends, the exact entry count, pv.txt strictly sorted by word in
# byte order and listing exactly the table's words.
check_generated() {
  local n=$1
  [[ $(head -c 2 table.txt | od -An -tx1 | tr -d ' \n') == fffe ]] ||
    { echo "bench: table.txt has no UTF-16LE byte-order mark" >&2; return 1; }
  iconv -f UTF-16LE -t UTF-8 table.txt >"$work/table8.txt" ||
    { echo "bench: table.txt is no valid UTF-16LE" >&2; return 1; }
  if ! { [[ $(tail -c 1 "$work/table8.txt" | od -An -tx1 | tr -d ' \n') == 0a ]] &&
    LC_ALL=C awk '!/\r$/ { exit 1 }' "$work/table8.txt"; }; then
    echo "bench: table.txt has lines not ending in CR LF" >&2
    return 1
  fi
  local counted
  counted=$(LC_ALL=C awk -v words="$work/words" '
      { sub(/\r$/, "") }
      body { n += NF; w = $0; sub(/[a-z].*/, "", w); print w > words }
      $0 == "[Text]" { body = 1 }
      END { print n + 0 }' "$work/table8.txt")
  [[ $counted == "$n" ]] ||
    { echo "bench: table.txt has $counted key sequences, expected $n" >&2; return 1; }
  [[ $(tail -n 1 pv.txt) == END ]] || { echo "bench: pv.txt does not end with END" >&2; return 1; }
  sed '$d' pv.txt | cut -d ' ' -f 1 >"$work/pvwords"
  LC_ALL=C sort -c -u "$work/pvwords" || { echo "bench: pv.txt is not strictly sorted" >&2; return 1; }
  LC_ALL=C sort -u "$work/words" | cmp -s - "$work/pvwords" ||
    { echo "bench: pv.txt words differ from the table's words" >&2; return 1; }
  echo "generated files ok: $n entries, $(wc -l <"$work/pvwords") distinct words"
  rm -f "$work/table8.txt" "$work/words" "$work/pvwords"
}

mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# ---- tabulor-check ------------------------------------------------------

# measure_check N: times tabulor-check on the table in the current directory against the
# conversion measured just before (tab_wall, tab_rss); prints its row and keeps the ratios.
declare -A check_time_ratio check_rss_ratio
measure_check() {
  local n=$1
  if [[ -z $checker || ! -x $checker ]]; then
    echo "  tabulor-check: not built"
    return 0
  fi
  # The checker exits 1 for warnings or notes (the generated pv.txt has frequencies above
  # 65535) and 2 for errors; only 2 and above fail here.
  best check : "$work/check.out" env LC_ALL=C.UTF-8 sh -c '"$0" table.txt; [ $? -le 1 ]' "$checker" ||
    return 1
  grep -q '^summary: ' "$work/check.out" || { echo "bench: tabulor-check wrote no summary" >&2; return 1; }
  local ck_wall=$best_wall ck_rss=$best_rss
  read -r tr mr <<<"$(awk -v c="$ck_wall" -v t="$tab_wall" -v cm="$ck_rss" -v tm="$tab_rss" \
    'BEGIN { printf "%.2f %.2f\n", (t > 0 ? c / t : 0), (tm > 0 ? cm / tm : 0) }')"
  row "tabulor-check" "$ck_wall" "$(mb "$ck_rss")"
  echo "  tabulor-check/tabulor: wall ${tr}x, peak memory ${mr}x"
  check_time_ratio[$n]=$tr check_rss_ratio[$n]=$mr
}

# ---- tabulor-fcitx5 -------------------------------------------------------

fcitx5=$build/tabulor-fcitx5
[[ -x $fcitx5 ]] || fcitx5=$(find_exe "$build" tabulor-fcitx5)
[[ -n $fcitx5 && -x $fcitx5 ]] || die "no tabulor-fcitx5 executable was built under $build"
tabledict=$(command -v libime_tabledict || true)
declare -A fcitx5_ratio

# measure_fcitx5 N: in the size's directory, after tabulor's run ($tab_wall): converts the
# table for fcitx5, checks and compiles the result, prints the figures.
measure_fcitx5() {
  local n=$1
  best fcitx5 'rm -f fx.txt fx.conf' "$work/fcitx5.out" env LC_ALL=C.UTF-8 "$fcitx5" table.txt fx ||
    die "tabulor-fcitx5 failed on $n entries"
  [[ -f fx.txt && -f fx.conf ]] || die "tabulor-fcitx5 wrote no fx.txt or fx.conf"
  [[ -s $work/fcitx5.err ]] && die "tabulor-fcitx5 warned on a generated table: $(head -n 3 "$work/fcitx5.err")"
  local fx_wall=$best_wall fx_rss=$best_rss td_wall='' td_rss=''
  if [[ -n $tabledict ]]; then
    # One run, as for scim-make-table.
    local runs_saved=$runs
    runs=1
    best tabledict 'rm -f fx.main.dict' /dev/null "$tabledict" fx.txt fx.main.dict ||
      die "libime_tabledict failed on tabulor-fcitx5's output ($n entries)"
    runs=$runs_saved
    [[ -s fx.main.dict ]] || die "libime_tabledict wrote no dictionary"
    td_wall=$best_wall td_rss=$best_rss
  fi
  local ratio
  ratio=$(awk -v f="$fx_wall" -v t="$tab_wall" 'BEGIN { printf "%.2f", (t > 0 ? f / t : 0) }')
  fcitx5_ratio[$n]=$ratio
  row tabulor-fcitx5 "$fx_wall" "$(mb "$fx_rss")"
  if [[ -n $td_wall ]]; then
    row "libime_tabledict" "$td_wall" "$(mb "$td_rss")"
  else
    row "libime_tabledict" '-' '(not installed)'
  fi
  echo "  tabulor-fcitx5/tabulor ${ratio}x"
  rm -f fx.txt fx.conf fx.main.dict
}

# fcitx5_target: the target line for 1M entries.
fcitx5_target() {
  if [[ -n ${fcitx5_ratio[1000000]:-} ]]; then
    printf '  1M entries: fcitx5 <= tabulor    %8s   %s\n' "${fcitx5_ratio[1000000]}x" \
      "$(verdict "${fcitx5_ratio[1000000]}" 1.0)"
  fi
}
row() { printf '  %-22s %10s %12s\n' "$@"; }

# ---- tabulor-rime ---------------------------------------------------------

rime=$build/tabulor-rime
[[ -x $rime ]] || rime=$(find_exe "$build" tabulor-rime)
[[ -n $rime && -x $rime ]] || die "no tabulor-rime executable was built under $build"
deployer=$(command -v rime_deployer || true)
rime_deploy_max=${BENCH_RIME_DEPLOY_MAX:-1000000}
[[ $rime_deploy_max =~ ^[0-9]+$ ]] || die "BENCH_RIME_DEPLOY_MAX must be a number"
declare -A rime_ratio

# measure_rime N: in the size's directory, after tabulor's run ($tab_wall): converts the table
# for Rime, checks the result and compiles it with Rime's own deployer (one run, in a scratch
# folder with an empty shared folder), prints the figures.
measure_rime() {
  local n=$1
  best rime 'rm -f rm.dict.yaml rm.schema.yaml' "$work/rime.out" env LC_ALL=C.UTF-8 "$rime" table.txt rm ||
    die "tabulor-rime failed on $n entries"
  [[ -f rm.dict.yaml && -f rm.schema.yaml ]] || die "tabulor-rime wrote no rm.dict.yaml or rm.schema.yaml"
  # The one warning a generated table gets: its WildChar has no counterpart in Rime.
  if grep -v -q '\[wild-char\]$' "$work/rime.err"; then
    die "tabulor-rime warned on a generated table: $(head -n 3 "$work/rime.err")"
  fi
  local rm_wall=$best_wall rm_rss=$best_rss dp_wall='' dp_rss='' dp_note='(not installed)'
  rm_source_wall=$best_wall
  if [[ -n $deployer ]] && ((n <= rime_deploy_max)); then
    local runs_saved=$runs
    runs=1
    best deployer 'rm -rf deploy && mkdir -p deploy/shared && cp rm.dict.yaml rm.schema.yaml deploy/' \
      /dev/null "$deployer" --compile deploy/rm.schema.yaml deploy deploy/shared deploy/build ||
      die "rime_deployer failed on tabulor-rime's output ($n entries)"
    runs=$runs_saved
    local compiled
    compiled=$(grep -c $'\t' deploy/build/rm.table.txt 2>/dev/null || true)
    [[ $compiled == "$n" ]] || die "rime_deployer compiled ${compiled:-no} entries of $n"
    dp_wall=$best_wall dp_rss=$best_rss
  elif [[ -n $deployer ]]; then
    dp_note="(above $rime_deploy_max)"
  fi
  local ratio
  ratio=$(awk -v f="$rm_wall" -v t="$tab_wall" 'BEGIN { printf "%.2f", (t > 0 ? f / t : 0) }')
  rime_ratio[$n]=$ratio
  row tabulor-rime "$rm_wall" "$(mb "$rm_rss")"
  if [[ -n $dp_wall ]]; then
    row "rime_deployer --compile" "$dp_wall" "$(mb "$dp_rss")"
  else
    row "rime_deployer --compile" '-' "$dp_note"
  fi
  echo "  tabulor-rime/tabulor ${ratio}x"
  rm -rf rm.dict.yaml rm.schema.yaml deploy
}

# rime_target: the target line for 1M entries.
rime_target() {
  if [[ -n ${rime_ratio[1000000]:-} ]]; then
    printf '  1M entries: rime <= tabulor      %8s   %s\n' "${rime_ratio[1000000]}x" \
      "$(verdict "${rime_ratio[1000000]}" 1.0)"
  fi
}

# ---- tabulor-cin ----------------------------------------------------------

cin=$build/tabulor-cin
[[ -x $cin ]] || cin=$(find_exe "$build" tabulor-cin)
[[ -n $cin && -x $cin ]] || die "no tabulor-cin executable was built under $build"
declare -A cin_ratio

# measure_cin N: in the size's directory, after tabulor's run ($tab_wall): converts the table
# to .cin, checks that it holds a line for every entry, prints the figures.
measure_cin() {
  local n=$1
  best cin 'rm -f ci.cin' "$work/cin.out" env LC_ALL=C.UTF-8 "$cin" table.txt ci ||
    die "tabulor-cin failed on $n entries"
  [[ -f ci.cin ]] || die "tabulor-cin wrote no ci.cin"
  local lines
  lines=$(sed -n '/^%chardef begin$/,/^%chardef end$/p' ci.cin | grep -c -v '^%chardef')
  [[ $lines == "$n" ]] || die "tabulor-cin wrote $lines chardef lines of $n"
  local ratio
  ratio=$(awk -v f="$best_wall" -v t="$tab_wall" 'BEGIN { printf "%.2f", (t > 0 ? f / t : 0) }')
  cin_ratio[$n]=$ratio
  row tabulor-cin "$best_wall" "$(mb "$best_rss")"
  echo "  tabulor-cin/tabulor ${ratio}x"
  rm -f ci.cin
}

# cin_target: the target line for 1M entries.
cin_target() {
  if [[ -n ${cin_ratio[1000000]:-} ]]; then
    printf '  1M entries: cin <= tabulor       %8s   %s\n' "${cin_ratio[1000000]}x" \
      "$(verdict "${cin_ratio[1000000]}" 1.0)"
  fi
}

# ---- reading each format -------------------------------------------------

reader=$build/bench/read_table
[[ -x $reader ]] || reader=$(find_exe "$build" read_table)
declare -A read_ratio
read_formats=(scim libime rime cin)
declare -A read_label=([scim]='SCIM text' [libime]='libime text' [rime]='Rime dictionary' [cin]='.cin')

# measure_reading N: in the size's directory, after tabulor's run (out.txt, its SCIM table):
# writes the table in every other format with the exporters, then times the reading alone of
# each (bench/read_table, the exporters' readers) beside that of the source table with pv.txt,
# and tabulor-rime on the SCIM table beside it on the source table.
measure_reading() {
  local n=$1
  if [[ -z $reader || ! -x $reader ]]; then
    echo "  reading: read_table not built"
    return 0
  fi
  local -A file=([scim]=out.txt [libime]=rd.txt [rime]=rd.dict.yaml [cin]=rd.cin)
  { env LC_ALL=C.UTF-8 "$fcitx5" table.txt rd && env LC_ALL=C.UTF-8 "$rime" table.txt rd &&
    env LC_ALL=C.UTF-8 "$cin" table.txt rd; } </dev/null >/dev/null 2>&1 ||
    die "writing the table in the other formats failed ($n entries)"
  best read-source : /dev/null env LC_ALL=C.UTF-8 "$reader" table.txt || die "read_table failed on table.txt"
  local source_wall=$best_wall
  row "read: source table" "$source_wall" "$(mb "$best_rss")"
  local format ratio
  for format in "${read_formats[@]}"; do
    best "read-$format" : "$work/read.out" env LC_ALL=C.UTF-8 "$reader" "${file[$format]}" ||
      die "read_table failed on the $format table ($n entries)"
    grep -q "^$format: $n entries" "$work/read.out" ||
      die "read_table read the $format table wrongly: $(head -n 1 "$work/read.out")"
    ratio=$(awk -v f="$best_wall" -v t="$source_wall" 'BEGIN { printf "%.2f", (t > 0 ? f / t : 0) }')
    read_ratio[$n $format]=$ratio
    row "read: ${read_label[$format]}" "$best_wall" "$(mb "$best_rss")"
    echo "  read ${read_label[$format]}/source ${ratio}x"
  done
  best rime-scim 'rm -f rs.dict.yaml rs.schema.yaml' /dev/null env LC_ALL=C.UTF-8 "$rime" out.txt rs ||
    die "tabulor-rime failed on the SCIM table ($n entries)"
  ratio=$(awk -v f="$best_wall" -v t="$rm_source_wall" 'BEGIN { printf "%.2f", (t > 0 ? f / t : 0) }')
  read_ratio[$n rime-scim]=$ratio
  read_ratio[$n rime-scim-peak]=$(awk -v m="$best_rss" -v t="$tab_rss" 'BEGIN { printf "%.2f", (t > 0 ? m / t : 0) }')
  row "tabulor-rime on SCIM" "$best_wall" "$(mb "$best_rss")"
  echo "  tabulor-rime on SCIM / on source ${ratio}x, peak / tabulor's ${read_ratio[$n rime-scim-peak]}x"
  rm -f rd.txt rd.conf rd.dict.yaml rd.schema.yaml rd.cin rs.dict.yaml rs.schema.yaml
}

# reading_targets: the target lines for 1M entries.
reading_targets() {
  [[ -n ${read_ratio[1000000 scim]:-} ]] || return 0
  local format r
  for format in "${read_formats[@]}" rime-scim rime-scim-peak; do
    r=${read_ratio[1000000 $format]}
    case $format in
      rime-scim) printf '  1M entries: %-21s %8s   %s\n' 'rime on SCIM <= 1.2x' "${r}x" "$(verdict "$r" 1.2)" ;;
      rime-scim-peak) printf '  1M entries: %-21s %8s   %s\n' 'rime SCIM peak <=1.3x' "${r}x" "$(verdict "$r" 1.3)" ;;
      *) printf '  1M entries: %-21s %8s   %s\n' "read $format <= source" "${r}x" "$(verdict "$r" 1.0)" ;;
    esac
  done
}

declare -A wall rss per_entry ratio_ic ratio_so
summary=()

for n in "${sizes[@]}"; do
  dir=$(mktemp -d "$work/size.XXXXXX") || die "cannot make a temporary directory"
  t0=$(date +%s%N)
  info=$("$gen" "$n" "$dir") || die "gen_table $n failed"
  t1=$(date +%s%N)
  cd "$dir" || die "cannot enter $dir"
  read -r _ _ _ lines _ words <<<"$info"
  echo
  printf '== %s entries: %s lines, %s words; table.txt %s MB, pv.txt %s MB (generated in %s s); best of %s ==\n' \
    "$n" "$lines" "$words" "$(mb $(($(stat -c %s table.txt) / 1024)))" \
    "$(mb $(($(stat -c %s pv.txt) / 1024)))" \
    "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", (b - a) / 1e9 }')" "$runs"
  if [[ $smoke == 1 ]]; then check_generated "$n" || exit 1; fi

  best tabulor 'rm -f out.txt' "$work/tabulor.out" env LC_ALL=C.UTF-8 "$tabulor" table.txt out.txt ||
    die "tabulor failed on $n entries"
  [[ -f out.txt ]] || die "tabulor wrote no output table (out.txt is missing)"
  LC_ALL=C grep -qx BEGIN_TABLE out.txt ||
    die "tabulor's output has no BEGIN_TABLE line (does it do the whole conversion yet?)"
  LC_ALL=C grep -qx END_TABLE out.txt || die "tabulor's output has no END_TABLE line"
  tab_wall=$best_wall tab_rss=$best_rss
  LC_ALL=C awk '$0 == "END_TABLE" { body = 0 } body { print } $0 == "BEGIN_TABLE" { body = 1 }' out.txt >body.txt
  body_lines=$(wc -l <body.txt)

  best iconv : /dev/null iconv -f UTF-16LE -t UTF-8 table.txt || die "iconv failed on $n entries"
  ic_wall=$best_wall ic_rss=$best_rss
  best sort : /dev/null env LC_ALL=C sort --parallel=1 body.txt || die "sort failed on $n entries"
  so_wall=$best_wall so_rss=$best_rss
  sc_wall='' sc_rss=''
  if [[ -n $scim ]]; then
    # One run: it is much slower than the rest.
    runs_saved=$runs runs=1
    best scim 'rm -f out.bin' /dev/null "$scim" out.txt -b -o out.bin ||
      die "scim-make-table failed on tabulor's output ($n entries)"
    runs=$runs_saved
    [[ -s out.bin ]] || die "scim-make-table wrote no binary table"
    sc_wall=$best_wall sc_rss=$best_rss
  fi

  row tool 'wall s' 'max RSS MB'
  row tabulor "$tab_wall" "$(mb "$tab_rss")"
  row "iconv (transcoding)" "$ic_wall" "$(mb "$ic_rss")"
  row "sort --parallel=1" "$so_wall" "$(mb "$so_rss")"
  if [[ -n $sc_wall ]]; then
    row "scim-make-table -b" "$sc_wall" "$(mb "$sc_rss")"
  else
    row "scim-make-table -b" '-' '(not installed)'
  fi
  read -r r_ic r_so us bpe <<<"$(awk -v t="$tab_wall" -v i="$ic_wall" -v s="$so_wall" \
    -v m="$tab_rss" -v n="$n" 'BEGIN {
      printf "%.2f %.2f %.3f %.1f\n", (i > 0 ? t / i : 0), (s > 0 ? t / s : 0), t / n * 1e6, m * 1024 / n }')"
  echo "  tabulor/iconv ${r_ic}x   tabulor/sort ${r_so}x   tabulor per entry: ${us} us, ${bpe} bytes"
  measure_check "$n" || die "tabulor-check failed on $n entries"
  [[ $body_lines == "$n" ]] || echo "  note: tabulor wrote $body_lines table lines for $n entries"

  wall[$n]=$tab_wall rss[$n]=$tab_rss per_entry[$n]=$us
  summary+=("$(printf '  %10s %9s %9s %8s %8s %9s %8s' "$n" "$tab_wall" "$(mb "$tab_rss")" \
    "${r_ic}x" "${r_so}x" "$us" "$bpe")")
  ratio_ic[$n]=$r_ic ratio_so[$n]=$r_so
  measure_fcitx5 "$n"
  measure_rime "$n"
  measure_cin "$n"
  measure_reading "$n"
  cd "$work" || exit 1
  rm -rf "$dir"
done

# ---- hard orders --------------------------------------------------------

declare -A hard_ratio
hard_orders=(organ runs organ-ties adversary)
for n in "${hard_sizes[@]}"; do
  echo
  printf '== hard orders, %s entries: tabulor wall s, best of %s ==\n' "$n" "$runs"
  printf '  %-14s %10s %10s %8s\n' order 'as is' shuffled ratio
  for order in "${hard_orders[@]}"; do
    for arrangement in as-is shuffled; do
      dir=$(mktemp -d "$work/hard.XXXXXX") || die "cannot make a temporary directory"
      extra=()
      [[ $arrangement == shuffled ]] && extra=(shuffled)
      "$gen" "$n" "$dir" "$order" "${extra[@]}" >/dev/null || die "gen_table $n $order failed"
      cd "$dir" || die "cannot enter $dir"
      best "tabulor-$order" 'rm -f out.txt' "$work/tabulor.out" env LC_ALL=C.UTF-8 "$tabulor" table.txt out.txt ||
        die "tabulor failed on $n entries in $order order"
      LC_ALL=C grep -qx END_TABLE out.txt || die "tabulor's output on the $order order has no END_TABLE line"
      [[ $arrangement == shuffled ]] && t_shuffled=$best_wall || t_as_is=$best_wall
      cd "$work" || exit 1
      rm -rf "$dir"
    done
    r=$(awk -v a="$t_as_is" -v b="$t_shuffled" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
    hard_ratio[$n $order]=$r
    printf '  %-14s %10s %10s %7sx\n' "$order" "$t_as_is" "$t_shuffled" "$r"
  done
done

echo
echo "== summary (tabulor) =="
printf '  %10s %9s %9s %8s %8s %9s %8s\n' entries 'wall s' 'RSS MB' '/iconv' '/sort' 'us/entry' 'B/entry'
printf '%s\n' "${summary[@]}"

if [[ $smoke == 1 ]]; then
  echo
  echo "smoke run ok"
  exit 0
fi

verdict() { awk -v v="$1" -v lim="$2" 'BEGIN { print (v <= lim ? "ok" : "MISSED") }'; }
mark() { awk -v v="$1" -v lim="$2" 'BEGIN { print (v <= lim ? "within" : "beyond") }'; }
echo
echo "== targets =="
if [[ -n ${wall[1000000]:-} ]]; then
  m=$(mb "${rss[1000000]}")
  printf '  1M entries: peak <= 64 MB        %8s   %s\n' "$m MB" "$(verdict "$m" 64)"
  fcitx5_target
  rime_target
  cin_target
  reading_targets
else
  echo "  1M entries: not measured (include size 1000000)"
fi
if [[ -n ${check_time_ratio[1000000]:-} ]]; then
  printf '  1M entries: check <= 1.5x tabulor %7sx   %s\n' "${check_time_ratio[1000000]}" "$(verdict "${check_time_ratio[1000000]}" 1.5)"
  printf '  1M entries: check peak <= tabulor %7sx   %s\n' "${check_rss_ratio[1000000]}" "$(verdict "${check_rss_ratio[1000000]}" 1.0)"
fi
if [[ -n ${wall[1000000]:-} && -n ${wall[4000000]:-} ]]; then
  g=$(awk -v a="${per_entry[4000000]}" -v b="${per_entry[1000000]}" 'BEGIN { printf "%.2f", a / b }')
  printf '  time per entry 4M / 1M <= 1.3    %8s   %s\n' "${g}x" "$(verdict "$g" 1.3)"
else
  echo "  time per entry 4M / 1M: not measured (include sizes 1000000 and 4000000)"
fi
for n in "${hard_sizes[@]}"; do
  for order in "${hard_orders[@]}"; do
    r=${hard_ratio[$n $order]}
    printf '  %s entries, %-10s <= 3x shuffled %6sx   %s\n' "$n" "$order:" "$r" "$(verdict "$r" 3)"
  done
done

# tabulor transcodes the whole table and sorts its entries, besides the rest: a plain
# transcoding and a plain sort of the same lines mark where its time stands. They are no
# targets, and "beyond" is no miss.
echo
echo "== limit marks (not targets) =="
if [[ -n ${wall[1000000]:-} ]]; then
  printf '  1M entries: wall vs 1.0x sort    %8s   %s\n' "${ratio_so[1000000]}x" "$(mark "${ratio_so[1000000]}" 1.0)"
  printf '  1M entries: wall vs 8x iconv     %8s   %s\n' "${ratio_ic[1000000]}x" "$(mark "${ratio_ic[1000000]}" 8)"
else
  echo "  1M entries: not measured (include size 1000000)"
fi
exit 0

#!/usr/bin/env bash
# Fails every call that a run of each program makes, one at a time, and checks how each run
# ends. A run with the fault shim preloaded first counts the calls of each kind (open, read,
# write, close, rename, mktemp, chmod, sync, lock, stat, malloc, new); then, for every kind and
# every N up to its count, the program runs again with its Nth call of that kind failed, in a
# fresh folder holding the example table, pv.txt, header.txt and earlier outputs; the runs
# named EXPORTER:FORMAT read instead a small table of that foreign format from the tables
# folder, its format told from its content.
#
#   run_faults.sh --bin-dir DIR --shim FILE --examples DIR [--tables DIR] [--known FILE]
#                 [--jobs N] [--timeout SECONDS] [PROGRAM...]
#
# PROGRAM is one of the runs described in program_spec below (all of them that DIR holds the
# program of by default, those of the foreign formats where --tables is given). A run is sound when it ends on its own within the timeout, without a signal, an
# exit status of 128 or more, or a sanitizer or abort report; leaves every input byte for byte
# as it was; leaves no file that the clean run does not leave; leaves every output that must be whole either as it was or as a clean run writes
# it; and does not claim success. A run that ends exactly as the clean run does (status,
# standard output and error, outputs) is counted as absorbed: the failure changed nothing.
# Faults listed in the known-faults file ("PROGRAM KIND N REASON", N may be *) are reported
# but do not fail the run.
# Exit status: 0 no fault beyond the known ones, 1 a new fault, a point not reached or a broken
# clean run, 2 usage.
set -uo pipefail

usage() { sed -n '2,20s/^# \{0,1\}//p' "$0"; }

bin_dir="" shim="" examples="" tables="" known="" timeout_seconds=10
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
programs=()
while [ $# -gt 0 ]; do
  case $1 in
    --bin-dir) bin_dir=${2:-} ; shift 2 ;;
    --shim) shim=${2:-} ; shift 2 ;;
    --examples) examples=${2:-} ; shift 2 ;;
    --tables) tables=${2:-} ; shift 2 ;;
    --known) known=${2:-} ; shift 2 ;;
    --jobs) jobs=${2:-} ; shift 2 ;;
    --timeout) timeout_seconds=${2:-} ; shift 2 ;;
    -h | --help) usage ; exit 0 ;;
    -*) usage >&2 ; exit 2 ;;
    *) programs+=("$1") ; shift ;;
  esac
done
if [ ! -d "$bin_dir" ] || [ ! -f "$shim" ] || [ ! -d "$examples" ] ||
   { [ -n "$tables" ] && [ ! -d "$tables" ]; } || { [ -n "$known" ] && [ ! -r "$known" ]; }; then
  usage >&2
  exit 2
fi
bin_dir=$(cd "$bin_dir" && pwd)
shim=$(cd "$(dirname "$shim")" && pwd)/$(basename "$shim")
examples=$(cd "$examples" && pwd)
[ -z "$tables" ] || tables=$(cd "$tables" && pwd)

kinds=(open read write close rename mktemp chmod sync lock stat malloc new)
earlier_text='an earlier output'

# One program's run: the program, its inputs and the folder they are copied from, its
# arguments, its standard input, the outputs laid out beforehand as an earlier run's, those of
# them that must stay whole, and the exit statuses that say it failed. Another run joins the
# suite with one more entry here.
program_spec() {
  binary=${1%%:*} inputs=(pinyin.txt pv.txt header.txt) source_dir=$examples
  arguments=() input="" earlier=() whole=() failure_statuses=""
  case $1 in
    tabulor)
      # The converter asks before it overwrites its output; it may leave a partial table.
      arguments=(pinyin.txt scim.txt) input=$'y\n' earlier=(scim.txt) failure_statuses="1" ;;
    tabulor-check)
      arguments=(pinyin.txt) failure_statuses="2" ;;
    tabulor-fcitx5)
      arguments=(pinyin.txt fcitx) earlier=(fcitx.txt fcitx.conf) whole=(fcitx.txt fcitx.conf)
      failure_statuses="1 2" ;;
    tabulor-rime)
      arguments=(pinyin.txt rime) earlier=(rime.dict.yaml rime.schema.yaml)
      whole=(rime.dict.yaml rime.schema.yaml) failure_statuses="1 2" ;;
    tabulor-cin)
      arguments=(pinyin.txt cin) earlier=(cin.cin) whole=(cin.cin) failure_statuses="1 2" ;;
    tabulor-source)
      # Its pv.txt goes beside the table, so both go to a folder of their own.
      arguments=(pinyin.txt out/t.txt) earlier=(out/t.txt out/pv.txt) whole=(out/t.txt out/pv.txt)
      failure_statuses="1 2" ;;
    # Each foreign format read by one exporter, which tells it from its content: the reader is
    # the same whichever exporter runs it, and the writers run on the example table above.
    tabulor-fcitx5:scim)
      inputs=(scim.txt) arguments=(scim.txt fcitx) earlier=(fcitx.txt fcitx.conf)
      whole=(fcitx.txt fcitx.conf) failure_statuses="1 2" ;;
    tabulor-rime:libime)
      inputs=(libime.txt) arguments=(libime.txt rime) earlier=(rime.dict.yaml rime.schema.yaml)
      whole=(rime.dict.yaml rime.schema.yaml) failure_statuses="1 2" ;;
    tabulor-cin:rime)
      # The dictionary, its schema, and the table it imports.
      inputs=(t.dict.yaml t.schema.yaml u.dict.yaml) arguments=(t.dict.yaml cin) earlier=(cin.cin)
      whole=(cin.cin) failure_statuses="1 2" ;;
    tabulor-source:cin)
      inputs=(t.cin) arguments=(t.cin out/t.txt) earlier=(out/t.txt out/pv.txt)
      whole=(out/t.txt out/pv.txt) failure_statuses="1 2" ;;
    *) return 1 ;;
  esac
  case $1 in *:*) [ -n "$tables" ] || return 1 ; source_dir=$tables ;; esac
}
all_programs=(tabulor tabulor-check tabulor-fcitx5 tabulor-rime tabulor-cin tabulor-source
              tabulor-fcitx5:scim tabulor-rime:libime tabulor-cin:rime tabulor-source:cin)

# Whether a run's ending says that it did its work.
claims_success() {  # PROGRAM STATUS STDOUT_FILE
  [ "$2" -eq 0 ] && return 0
  [ "$1" = tabulor ] && grep -qx 'OK' "$3" && return 0
  return 1
}

if [ ${#programs[@]} -eq 0 ]; then
  for program in "${all_programs[@]}"; do
    program_spec "$program" && [ -x "$bin_dir/$binary" ] && programs+=("$program")
  done
fi
for program in "${programs[@]}"; do
  if ! program_spec "$program" || [ ! -x "$bin_dir/$binary" ]; then
    echo "run_faults: no program $program in $bin_dir, or none described here" >&2
    exit 2
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tabulor-faults-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

# A folder as every run starts in: the inputs and the earlier outputs.
lay_out() {  # DIR
  rm -rf "$1"
  mkdir -p "$1/run"
  (cd "$source_dir" && cp "${inputs[@]}" "$1/run/")
  local file
  for file in "${earlier[@]}"; do
    mkdir -p "$(dirname "$1/run/$file")"
    printf '%s\n' "$earlier_text" > "$1/run/$file"
  done
}

# Runs PROGRAM in DIR/run with the shim, failing call N of KIND (none for an empty KIND). The
# shell's own word on a program that a signal ended goes nowhere: the status tells.
run_program() {  # DIR PROGRAM KIND N
  (cd "$1/run" && printf '%s' "$input" |
    timeout -k 5 "$timeout_seconds" env LD_PRELOAD="$shim" TABULOR_FAULT_KIND="$3" \
      TABULOR_FAULT_AT="$4" TABULOR_FAULT_COUNTS="$1/record" LC_ALL=C.UTF-8 \
      "$bin_dir/$binary" "${arguments[@]}" > "$1/stdout" 2> "$1/stderr") 2> /dev/null
  echo $? > "$1/status"
}

# Every file and folder under DIR/run, those of its folders too.
run_files() {  # DIR
  (cd "$1/run" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort)
}

# "NAME SUM" for each file of DIR/run that exists, and for stdout and stderr.
checksums() {  # DIR FILE...
  local dir=$1
  shift
  (cd "$dir/run" && sha256sum -- "$@" ../stdout ../stderr 2> /dev/null) |
    while read -r sum name; do echo "${name#../} $sum"; done
}

sum_of() {  # NAME SUMS
  local line
  while read -r line; do
    [ "${line%% *}" = "$1" ] && { echo "${line#* }"; return; }
  done <<< "$2"
  echo missing
}

earlier_sum=$(printf '%s\n' "$earlier_text" | sha256sum | cut -d ' ' -f 1)

# The clean run of each program: what a run without a failure leaves, and its counts.
declare -A clean_sums clean_status clean_files
declare -A count
clean_broken=0
for program in "${programs[@]}"; do
  program_spec "$program"
  dir=$work/clean/$program
  lay_out "$dir"
  run_program "$dir" "$program" "" ""
  clean_status[$program]=$(cat "$dir/status")
  clean_sums[$program]=$(checksums "$dir" "${inputs[@]}" "${earlier[@]}")
  clean_files[$program]=$(run_files "$dir")
  pristine=$(cd "$source_dir" && sha256sum -- "${inputs[@]}" | while read -r s n; do echo "$n $s"; done)
  if [ "${clean_status[$program]}" -ne 0 ] || [ ! -s "$dir/record" ] ||
     [ "$(checksums "$dir" "${inputs[@]}" | grep -v '^std')" != "$pristine" ]; then
    echo "run_faults: the clean run of $program failed (exit ${clean_status[$program]});" \
         "stderr: $(head -c 300 "$dir/stderr")" >&2
    clean_broken=1
    continue
  fi
  for kind in "${kinds[@]}"; do
    count[$program.$kind]=$(awk -v k="$kind" '$1 == k { print $2 }' "$dir/record")
  done
done
[ $clean_broken -eq 0 ] || exit 1

# What went wrong in one run, or "sound" or "absorbed"; one line "VERDICT<TAB>DETAIL".
judge() {  # DIR PROGRAM
  local dir=$1 program=$2 status problems=() file sum clean size injected
  status=$(cat "$dir/status")
  local sums
  sums=$(checksums "$dir" "${inputs[@]}" "${earlier[@]}")
  injected=$(grep -m 1 '^injected ' "$dir/record" 2> /dev/null | cut -d ' ' -f 4-)
  if [ -z "$injected" ]; then
    printf 'unreached\t\n'
    return
  fi
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    problems+=("hang: no end within ${timeout_seconds} s")
  elif [ "$status" -ge 128 ]; then
    problems+=("crash: exit $status (signal $((status - 128)))")
  fi
  if grep -qE 'Sanitizer|runtime error:|terminate called|\*\*\* .* \*\*\*|malloc\(\)|free\(\)' \
       "$dir/stderr"; then
    problems+=("abort or sanitizer report")
  fi
  for file in "${inputs[@]}"; do
    [ "$(sum_of "$file" "$sums")" = "$(sum_of "$file" "${clean_sums[$program]}")" ] ||
      problems+=("input $file changed")
  done
  local stray
  stray=$(run_files "$dir" | grep -vxF -e "${clean_files[$program]}" | tr '\n' ' ')
  [ -z "$stray" ] || problems+=("stray file left: ${stray% }")
  for file in "${whole[@]}"; do
    sum=$(sum_of "$file" "$sums")
    clean=$(sum_of "$file" "${clean_sums[$program]}")
    if [ "$sum" = missing ]; then
      problems+=("output $file removed")
    elif [ "$sum" != "$earlier_sum" ] && [ "$sum" != "$clean" ]; then
      size=$(stat -c %s "$dir/run/$file")
      problems+=("output $file is neither the earlier one nor the clean run's ($size bytes)")
    fi
  done
  if [ ${#problems[@]} -eq 0 ] && [ "$status" -eq "${clean_status[$program]}" ] &&
     [ "$sums" = "${clean_sums[$program]}" ]; then
    printf 'absorbed\t%s\n' "$injected"
    return
  fi
  if claims_success "$program" "$status" "$dir/stdout"; then
    problems+=("claims success (exit $status)")
  elif [ "$status" -lt 124 ] && [[ " $failure_statuses " != *" $status "* ]]; then
    problems+=("exit $status, not a failure status ($failure_statuses)")
  fi
  if [ "$(sum_of stdout "$sums")$(sum_of stderr "$sums")" = \
       "$(sum_of stdout "${clean_sums[$program]}")$(sum_of stderr "${clean_sums[$program]}")" ] &&
     ! [[ "$injected" =~ ^(write|writev|pwrite)(64)?\ fd\ [12]$ ]]; then
    problems+=("the failure is not reported")
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    printf 'sound\t%s\n' "$injected"
    return
  fi
  local said joined
  said=$(head -c 160 "$dir/stderr" | tr '\n' ' ')
  [ -n "$said" ] || said="(nothing on stderr)"
  joined=$(printf '%s; ' "${problems[@]}")
  printf 'fault\t%s [failed: %s; exit %s; stderr: %s]\n' "${joined%; }" "$injected" "$status" \
    "$said"
}

# Every failure point of every program, spread over the jobs.
for program in "${programs[@]}"; do
  for kind in "${kinds[@]}"; do
    for ((n = 1; n <= ${count[$program.$kind]:-0}; n++)); do echo "$program $kind $n"; done
  done
done > "$work/cases"

for ((job = 0; job < jobs; job++)); do
  awk -v jobs="$jobs" -v job="$job" 'NR % jobs == job' "$work/cases" |
    while read -r program kind n; do
      program_spec "$program"
      dir=$work/job$job
      lay_out "$dir"
      run_program "$dir" "$program" "$kind" "$n"
      printf '%s %s %s\t%s\n' "$program" "$kind" "$n" "$(judge "$dir" "$program")"
    done > "$work/results.$job" &
done
wait

# Whether a fault is listed as known; prints the reason.
known_reason() {  # PROGRAM KIND N
  [ -n "$known" ] || return 1
  awk -v p="$1" -v k="$2" -v n="$3" '
    /^[ \t]*(#|$)/ { next }
    $1 == p && $2 == k && ($3 == n || $3 == "*") { $1 = $2 = $3 = ""; sub(/^ +/, ""); print; found = 1; exit }
    END { exit !found }' "$known"
}

repro() {  # PROGRAM KIND N
  program_spec "$1"
  local setup="cd \"\$(mktemp -d)\" && cp ${inputs[*]/#/$source_dir/} ."
  local file
  for file in "${earlier[@]}"; do setup+=" && echo '$earlier_text' > $file"; done
  local feed=""
  [ -n "$input" ] && feed="printf '${input//$'\n'/\\n}' | "
  echo "$setup && ${feed}TABULOR_FAULT_KIND=$2 TABULOR_FAULT_AT=$3 LD_PRELOAD=$shim" \
       "LC_ALL=C.UTF-8 $bin_dir/$binary ${arguments[*]}; echo \"exit \$?\""
}

sort -k1,1 -k2,2 -k3,3n "$work"/results.* > "$work/results"
declare -A tried sound absorbed faults known_faults unreached
new_faults=0
report=""
while IFS=$'\t' read -r key verdict detail; do
  read -r program kind n <<< "$key"
  tried[$program.$kind]=$((${tried[$program.$kind]:-0} + 1))
  case $verdict in
    sound) sound[$program.$kind]=$((${sound[$program.$kind]:-0} + 1)) ;;
    absorbed) absorbed[$program.$kind]=$((${absorbed[$program.$kind]:-0} + 1)) ;;
    unreached) unreached[$program.$kind]=$((${unreached[$program.$kind]:-0} + 1)) ;;
    fault)
      if reason=$(known_reason "$program" "$kind" "$n"); then
        known_faults[$program.$kind]=$((${known_faults[$program.$kind]:-0} + 1))
        report+="KNOWN $program $kind $n: $detail (listed: $reason)"$'\n'
      else
        faults[$program.$kind]=$((${faults[$program.$kind]:-0} + 1))
        new_faults=$((new_faults + 1))
        report+="FAULT $program $kind $n: $detail"$'\n'
      fi
      report+="  repro: $(repro "$program" "$kind" "$n")"$'\n'
      ;;
  esac
done < "$work/results"

printf '%s' "$report"
if [ -n "$known" ]; then
  while read -r program kind n _; do
    case $program in '' | '#'*) continue ;; esac
    [[ " ${programs[*]} " == *" $program "* ]] || continue
    grep -q "^$program $kind $( [ "$n" = '*' ] && echo '[0-9]*' || echo "$n")"$'\t'fault \
      "$work/results" ||
      echo "run_faults: listed as known but not seen, remove it: $program $kind $n"
  done < "$known"
fi
echo "failure points tried (sound, absorbed, known faults, new faults, not reached):"
total=0
for program in "${programs[@]}"; do
  for kind in "${kinds[@]}"; do
    key=$program.$kind
    printf '  %-20s %-7s %5d  (%d, %d, %d, %d, %d)\n' "$program" "$kind" "${tried[$key]:-0}" \
      "${sound[$key]:-0}" "${absorbed[$key]:-0}" "${known_faults[$key]:-0}" \
      "${faults[$key]:-0}" "${unreached[$key]:-0}"
    total=$((total + ${tried[$key]:-0}))
  done
done
not_reached=0
for key in "${!unreached[@]}"; do not_reached=$((not_reached + ${unreached[$key]})); done
echo "run_faults: $total failure points tried, $new_faults new faults, $not_reached not reached"
# A point that the counting run reached and a later run did not was not proven.
[ "$new_faults" -eq 0 ] && [ "$not_reached" -eq 0 ]

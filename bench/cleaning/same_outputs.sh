#!/usr/bin/env bash
# Checks that a build's cleaning gives byte for byte the outputs of a
# reference build (for work on the cleaning's speed):
#
#   bench/cleaning/same_outputs.sh REF_BUILD NEW_BUILD [WORK_DIR]
#
# On simulated logs (tarvel-simulate-log of REF_BUILD: 20 000 records of
# seeds 1-4 with --patches 0 and 35, one with --no-time and one with
# --lonlat, and 300 000 records of seed 1 with --patches 35) and, when
# FIELDS (default /tmp/ccb) holds field_a.shp and field_b.shp, on those two:
#   tarvel-compare A B --yield YLD_VOL_DR --clean --output boxes / json
#   tarvel-clean IN out.shp --yield YLD_VOL_DR --report out.json
# each run's standard output, standard error and exit status, and
# tarvel-clean's .shp, .dbf and report, compared with cmp. Then the golden
# tests of NEW_BUILD. The logs and the reference outputs are kept in
# WORK_DIR (default /tmp/same_outputs) and reused; REF_BUILD's outputs are
# made again when WORK_DIR/ref/complete is missing. Exits 1 on any
# difference.
set -u -o pipefail
export LC_ALL=C

ref=$(cd "${1:?REF_BUILD}" && pwd)
new=$(cd "${2:?NEW_BUILD}" && pwd)
work=${3:-/tmp/same_outputs}
fields=${FIELDS:-/tmp/ccb}
mkdir -p "$work/logs"
work=$(cd "$work" && pwd)

log() { echo "same_outputs: $*"; }

# The logs: NAME RECORDS SEED PATCHES [more options].
make_log() {
  local name=$1 records=$2 seed=$3 patches=$4; shift 4
  [[ -f $work/logs/$name.shp ]] && return 0
  "$ref/tarvel-simulate-log" "$work/logs/$name.shp" "$work/logs/$name.csv" --records "$records" \
    --seed "$seed" --patches "$patches" "$@" >/dev/null || { log "simulating $name failed"; exit 2; }
}
logs=()
for seed in 1 2 3 4; do
  for patches in 0 35; do make_log "s${seed}p$patches" 20000 "$seed" "$patches"; logs+=("s${seed}p$patches"); done
done
make_log notime 20000 5 35 --no-time; logs+=(notime)
make_log lonlat 20000 6 35 --lonlat; logs+=(lonlat)
make_log big 300000 1 35; logs+=(big)

pairs=("s1p0 s2p0" "s3p0 s4p0" "s1p35 s2p35" "s3p35 s4p35" "notime lonlat" "big s1p35")
cleaned=("${logs[@]}")
path_of() { if [[ $1 == field_* ]]; then echo "$fields/$1.shp"; else echo "$work/logs/$1.shp"; fi; }
if [[ -f $fields/field_a.shp && -f $fields/field_b.shp ]]; then
  pairs+=("field_a field_b")
  cleaned+=(field_a field_b)
else
  log "no fields in $fields: the 10^6-point fields are not compared"
fi

# outputs BUILD DIR: every run's outputs under DIR.
outputs() {
  local build=$1 dir=$2 pair a b name out
  rm -rf "$dir"
  mkdir -p "$dir"
  for pair in "${pairs[@]}"; do
    read -r a b <<<"$pair"
    for out in boxes json; do
      name=compare_${a}_${b}_$out
      "$build/tarvel-compare" "$(path_of "$a")" "$(path_of "$b")" --yield YLD_VOL_DR --clean --output "$out" \
        >"$dir/$name.out" 2>"$dir/$name.err"
      echo $? >"$dir/$name.status"
    done
  done
  for a in "${cleaned[@]}"; do
    mkdir -p "$dir/clean_$a"
    (cd "$dir/clean_$a" &&
      "$build/tarvel-clean" "$(path_of "$a")" out.shp --yield YLD_VOL_DR --report out.json >run.out 2>run.err
      echo $? >run.status)
  done
}

if [[ ! -f $work/ref/complete ]]; then
  log "reference outputs of $ref"
  outputs "$ref" "$work/ref"
  touch "$work/ref/complete"
fi
log "outputs of $new"
outputs "$new" "$work/new"

differ=0
while IFS= read -r file; do
  rel=${file#"$work/ref/"}
  [[ $rel == complete ]] && continue
  if ! cmp -s "$file" "$work/new/$rel"; then
    log "DIFFERS: $rel"
    differ=1
  fi
done < <(find "$work/ref" -type f | sort)
count=$(find "$work/ref" -type f ! -name complete | wc -l)

QT_QPA_PLATFORM=offscreen ctest --test-dir "$new" -R '[Gg]olden' -j6 --output-on-failure >"$work/golden.txt" 2>&1 ||
  { log "golden tests FAILED (see $work/golden.txt)"; differ=1; }
if ((differ)); then log "outputs differ"; exit 1; fi
log "all $count outputs the same; golden tests pass ($(grep -c 'Passed' "$work/golden.txt") run)"

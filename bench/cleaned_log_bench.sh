#!/usr/bin/env bash
# Benchmark of tarvel-compare reading cleaned logs, whole process: wall time
# and peak memory.
#
#   bench/cleaned_log_bench.sh [BUILD_DIR [N [DIR]]]
#
# Writes two simulated logs of N records (default 10^6) with
#   BUILD_DIR/tarvel-simulate-log DIR/a_raw.shp ... --records N
# and cleans each with tarvel-clean twice, every record (a_clean.shp) and
# --kept-only (a_kept.shp); DIR is reused when it holds them (default a
# temporary folder, removed at the end). Then times, RUNS times each
# (default 3, environment RUNS) after one untimed warm-up run,
#   raw         a_raw.shp b_raw.shp     --yield YLD_VOL_DR                (the plain file)
#   all         a_clean.shp b_clean.shp --yield YLD_VOL_DR --all-records  (every record)
#   cleaned     a_clean.shp b_clean.shp --yield TV_YIELD                  (the kept records, by TV_KEEP)
#   kept-only   a_kept.shp b_kept.shp   --yield TV_YIELD                  (the kept records alone)
# each with --output boxes, under /usr/bin/time -v, and prints each run and
# the medians of the wall time and of the maximum resident set size.
set -u -o pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build}
records=${2:-1000000}
dir=${3:-}
runs=${RUNS:-3}

for p in tarvel-compare tarvel-clean tarvel-simulate-log; do
  [[ -x $build/$p ]] || { echo "cleaned_log_bench.sh: build $p in $build first" >&2; exit 2; }
done
[[ -x /usr/bin/time ]] || { echo "cleaned_log_bench.sh: /usr/bin/time is needed (Debian's time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ -z $dir ]]; then dir=$work/logs; fi
mkdir -p "$dir"
seed=1
for f in a b; do
  if [[ ! -f $dir/${f}_raw.shp ]]; then
    "$build/tarvel-simulate-log" "$dir/${f}_raw.shp" "$work/${f}_truth.csv" --records "$records" --seed "$seed" \
      >/dev/null || { echo "the log simulator failed" >&2; exit 1; }
  fi
  seed=$((seed + 1))
  [[ -f $dir/${f}_clean.shp ]] ||
    "$build/tarvel-clean" "$dir/${f}_raw.shp" "$dir/${f}_clean.shp" --yield YLD_VOL_DR >/dev/null 2>&1 ||
    { echo "tarvel-clean failed" >&2; exit 1; }
  [[ -f $dir/${f}_kept.shp ]] ||
    "$build/tarvel-clean" "$dir/${f}_raw.shp" "$dir/${f}_kept.shp" --yield YLD_VOL_DR --kept-only >/dev/null 2>&1 ||
    { echo "tarvel-clean --kept-only failed" >&2; exit 1; }
done

. "$here/timed_runs.sh"

# time_runs NAME KIND ARGS...: the pair DIR/a_KIND.shp DIR/b_KIND.shp; one
# line per run, then the medians.
time_runs() {
  local name=$1 kind=$2; shift 2
  local a=$dir/a_$kind.shp b=$dir/b_$kind.shp
  "$build/tarvel-compare" "$a" "$b" "$@" --output boxes >"$work/out_$name.txt" 2>"$work/err_$name.txt" ||
    { echo "$name: the warm-up run failed" >&2; cat "$work/err_$name.txt" >&2; return 1; }
  time_each "$name" "$build/tarvel-compare" "$a" "$b" "$@" --output boxes
}

echo "logs: $dir, $records records each ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
time_runs raw raw --yield YLD_VOL_DR || exit 1
time_runs all clean --yield YLD_VOL_DR --all-records || exit 1
time_runs cleaned clean --yield TV_YIELD || exit 1
time_runs kept-only kept --yield TV_YIELD || exit 1
grep -h "cleaned log" "$work/err_cleaned.txt"
# The cleaned run and the kept-only run give the same boxes.
if cmp -s "$work/out_cleaned.txt" "$work/out_kept-only.txt"; then echo "cleaned and kept-only: the same boxes"
else echo "cleaned and kept-only: the boxes differ" >&2; exit 1; fi

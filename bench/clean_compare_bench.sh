#!/usr/bin/env bash
# Benchmark of tarvel-compare --clean beside the plain run, whole process:
# wall time and peak memory.
#
#   bench/clean_compare_bench.sh [BUILD_DIR [N [DIR]]]
#
# Writes two fields of N points (default 10^6) with
#   BUILD_DIR/tarvel-make-fields DIR --points N
# (DIR is reused when it already holds field_a.shp and field_b.shp; default a
# temporary folder, removed at the end), then times, RUNS times each (default
# 3, environment RUNS) after one untimed warm-up run,
#   tarvel-compare A B --yield YLD_VOL_DR --output boxes             (plain)
#   tarvel-compare A B --yield YLD_VOL_DR --clean --output boxes     (cleaned)
# under /usr/bin/time -v and prints each run and the medians of the wall time
# and of the maximum resident set size, and the kept counts of the cleaned run.
# With REF_BUILD set (another build directory, e.g. main's), the cleaned run
# is then timed RUNS times more, this build and REF_BUILD's alternating, each
# run with its wall time, user + system CPU seconds, peak memory and the load
# average, and the medians of each build.
set -u -o pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build}
points=${2:-1000000}
dir=${3:-}
runs=${RUNS:-3}

[[ -x $build/tarvel-compare && -x $build/tarvel-make-fields ]] || {
  echo "clean_compare_bench.sh: build tarvel-compare and tarvel-make-fields in $build first" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "clean_compare_bench.sh: /usr/bin/time is needed (Debian's time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ -z $dir ]]; then dir=$work/fields; fi
if [[ ! -f $dir/field_a.shp || ! -f $dir/field_b.shp ]]; then
  mkdir -p "$dir"
  "$build/tarvel-make-fields" "$dir" --points "$points" >/dev/null || { echo "generator failed" >&2; exit 1; }
fi
a=$dir/field_a.shp
b=$dir/field_b.shp

. "$here/timed_runs.sh"

# time_runs NAME ARGS...: prints one line per run, then the medians.
time_runs() {
  local name=$1; shift
  "$build/tarvel-compare" "$a" "$b" "$@" >"$work/out.txt" 2>/dev/null || { echo "$name: the warm-up run failed" >&2; return 1; }
  time_each "$name" "$build/tarvel-compare" "$a" "$b" "$@"
}

echo "fields: $a, $b ($(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg))"
time_runs plain --yield YLD_VOL_DR --output boxes || exit 1
time_runs clean --yield YLD_VOL_DR --clean --output boxes || exit 1
grep -E '^(txtNum\(0\)|txtNum\(1\)|txtClean)' "$work/out.txt"

# cpu_time FILE: user + system seconds from /usr/bin/time -v's report.
cpu_time() { awk -F': ' '/User time/ {u=$2} /System time/ {s=$2} END {printf "%.2f", u + s}' "$1"; }

if [[ -n ${REF_BUILD:-} ]]; then
  [[ -x $REF_BUILD/tarvel-compare ]] || { echo "clean_compare_bench.sh: no tarvel-compare in $REF_BUILD" >&2; exit 2; }
  for bd in "$build" "$REF_BUILD"; do : >"$work/wall_${bd//\//_}"; : >"$work/cpu_${bd//\//_}"; : >"$work/rss_${bd//\//_}"; done
  for ((i = 1; i <= runs; ++i)); do
    for bd in "$build" "$REF_BUILD"; do
      load=$(cut -d' ' -f1 /proc/loadavg)
      /usr/bin/time -v "$bd/tarvel-compare" "$a" "$b" --yield YLD_VOL_DR --clean --output boxes \
        >"$work/out.txt" 2>"$work/time.txt" || { echo "alternating run $i of $bd failed" >&2; exit 1; }
      wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n=split($2, p, ":"); s=0; for (k=1; k<=n; ++k) s=s*60+p[k]; print s}' "$work/time.txt")
      rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
      cpu=$(cpu_time "$work/time.txt")
      echo "clean $bd run $i: ${wall} s wall, ${cpu} s CPU, ${rss} kB (load $load)"
      echo "$wall" >>"$work/wall_${bd//\//_}"; echo "$cpu" >>"$work/cpu_${bd//\//_}"; echo "$rss" >>"$work/rss_${bd//\//_}"
    done
  done
  for bd in "$build" "$REF_BUILD"; do
    echo "clean $bd median: $(median <"$work/wall_${bd//\//_}") s wall, $(median <"$work/cpu_${bd//\//_}") s CPU," \
      "$(median <"$work/rss_${bd//\//_}") kB peak"
  done
fi

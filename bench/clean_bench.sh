#!/usr/bin/env bash
# Benchmark of tarvel-clean, whole process, and of its local Moran step
# against R's spdep.
#
#   bench/clean_bench.sh [BUILD_DIR] [--runs R] [--dir DIR] [--no-spdep]
#
# 1. Writes a simulated log of 10^6 records (tarvel-simulate-log --records
#    1000000 --seed 7 --delay 12) and times
#        tarvel-clean LOG OUT --yield YLD_VOL_DR --report OUT.json
#    (every filter, the delay searched) under /usr/bin/time -v: one untimed
#    warm-up run, then R timed runs (default 3); prints the median wall time
#    and the largest maximum resident set size.
# 2. Writes a log of 10^5 records (seed 5) and times the local Moran step on
#    its own with 40 m neighbourhoods (tarvel-local-moran-bench: the
#    neighbour buckets and every point's I_i and z, median of 5 runs in one
#    process), then spdep's dnearneigh(coords, 0, 40) + localmoran() on the
#    same points (one run; Rscript with sf and spdep), and the largest
#    difference of the two sets of I_i.
# DIR keeps the logs for next time (default: a temporary folder, removed).
# The programs are built first (bench/build_bench_programs.sh; the local
# Moran benchmark is an opt-in program, in BUILD_DIR/bench/).
set -u -o pipefail
build=build runs=3 dir="" spdep=1
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --no-spdep) spdep=0; shift ;;
    -h|--help) sed -n '2,21p' "$0"; exit 0 ;;
    *) build=$1; shift ;;
  esac
done
"$(dirname "$0")/build_bench_programs.sh" "$build" tarvel-clean tarvel-simulate-log tarvel-local-moran-bench || exit 2
keep=1
if [ -z "$dir" ]; then dir=$(mktemp -d); keep=0; fi
mkdir -p "$dir"
cleanup() { [ $keep -eq 1 ] || rm -rf "$dir"; }
trap cleanup EXIT

big="$dir/log_1e6.shp"
[ -f "$big" ] || "$build/tarvel-simulate-log" "$big" "$dir/log_1e6_truth.csv" --records 1000000 --seed 7 --delay 12 || exit 1
"$build/tarvel-clean" "$big" "$dir/out.shp" --yield YLD_VOL_DR --report "$dir/out.json" > /dev/null 2>&1 || exit 1
walls=() peak=0
for ((k = 0; k < runs; k++)); do
  /usr/bin/time -v "$build/tarvel-clean" "$big" "$dir/out.shp" --yield YLD_VOL_DR --report "$dir/out.json" \
    > /dev/null 2> "$dir/time.txt" || { cat "$dir/time.txt" >&2; exit 1; }
  w=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$dir/time.txt")
  m=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$dir/time.txt")
  walls+=("$w")
  [ "$m" -gt "$peak" ] && peak=$m
done
median=$(printf '%s\n' "${walls[@]}" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
echo "tarvel-clean, 10^6 records, every filter and the delay search: median wall ${median} s of ${runs} (runs: ${walls[*]}), peak ${peak} kB"
echo "  machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

mid="$dir/log_1e5.shp"
[ -f "$mid" ] || "$build/tarvel-simulate-log" "$mid" "$dir/log_1e5_truth.csv" --records 100000 --seed 5 || exit 1
"$build/bench/tarvel-local-moran-bench" "$mid" YLD_VOL_DR 40 5 "$dir/ours.csv" || exit 1
if [ $spdep -eq 1 ] && command -v Rscript > /dev/null; then
  Rscript "$(dirname "$0")/cleaning/spdep_localmoran.R" "$mid" YLD_VOL_DR 40 "$dir/ours.csv" || exit 1
fi

#!/usr/bin/env bash
# tarvel-report on many fields: ROWS rows of generated field pairs (two
# years of one field, POINTS points each) run as one batch with --jobs JOBS,
# against single runs of the same rows one after another. Prints the single
# run's rate, the batch's throughput and their ratio to JOBS x the single
# rate, and checks that the batch's summary equals the rows of the single
# runs' CSVs. Beside the wall times it prints the CPU seconds (user + sys of
# the processes) of a single run and of a row of the batch.
#
#   bench/report_bench.sh [BUILD_DIR]
#   env: ROWS (40), POINTS (100000), JOBS (the cores), OPTIONS (--regressor ELEVATION), WORK (a temporary folder)
set -euo pipefail
build=${1:-build}
report=$(realpath "$build/tarvel-report")
make_fields=$(realpath "$build/tarvel-make-fields")
rows=${ROWS:-40}
points=${POINTS:-100000}
jobs=${JOBS:-$(nproc)}
options=${OPTIONS:---regressor ELEVATION}
work=${WORK:-$(mktemp -d /tmp/tarvel-report-bench.XXXXXX)}
mkdir -p "$work"
echo "rows $rows, $points points per field, --jobs $jobs, options: $options; folder $work"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

for seed in $(seq 0 "$rows"); do
    [ -f "$work/s$seed/field_a.shp" ] || "$make_fields" "$work/s$seed" --points "$points" --seed "$seed" >/dev/null 2>&1
done
{
    echo "id,fields,yield"
    for k in $(seq 1 "$rows"); do echo "row$k,s$((k - 1))/field_a.shp;s$k/field_a.shp,YLD_VOL_DR"; done
} >"$work/manifest.csv"

now() { date +%s.%N; }
# bash's `time`: the wall time and the user and sys CPU seconds of what it
# ran, the processes it started included.
TIMEFORMAT='%R %U %S'
# The single runs, one after another: each alone on the machine.
rm -rf "$work/single" && mkdir -p "$work/single"
start=$(now)
{
    time {
        for k in $(seq 1 "$rows"); do
            # shellcheck disable=SC2086
            "$report" "$work/s$((k - 1))/field_a.shp" "$work/s$k/field_a.shp" --yield YLD_VOL_DR $options \
                --pdf "$work/single/row$k.pdf" --csv "$work/single/row$k.csv" 2>/dev/null
        done
    }
} 2>"$work/single.time"
single=$(echo "$(now) - $start" | bc -l)

rm -rf "$work/batch"
start=$(now)
# shellcheck disable=SC2086
{ time "$report" --batch "$work/manifest.csv" --out-dir "$work/batch" --jobs "$jobs" $options 2>"$work/batch.log"; } \
    2>"$work/batch.time"
batch=$(echo "$(now) - $start" | bc -l)
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
singleCpu=$(awk '{ print $2 + $3 }' "$work/single.time")
batchCpu=$(awk '{ print $2 + $3 }' "$work/batch.time")

{
    head -n1 "$work/single/row1.csv" | sed 's/^/id,/'
    for k in $(seq 1 "$rows"); do tail -n1 "$work/single/row$k.csv" | sed "s/^/row$k,/"; done
} >"$work/single/summary.csv"
if cmp -s "$work/single/summary.csv" "$work/batch/summary.csv"; then same="equal"; else same="DIFFERENT"; fi

awk -v rows="$rows" -v single="$single" -v batch="$batch" -v jobs="$jobs" -v same="$same" \
    -v singleCpu="$singleCpu" -v batchCpu="$batchCpu" 'BEGIN {
    rate = rows / single; throughput = rows / batch; ratio = throughput / (jobs * rate);
    printf "single runs: %d in %.1f s, %.3f s each, %.2f rows/s; CPU %.3f s each\n", rows, single, single / rows,
        rate, singleCpu / rows;
    printf "batch --jobs %d: %d in %.1f s, %.2f rows/s; CPU %.3f s a row\n", jobs, rows, batch, throughput,
        batchCpu / rows;
    verdict = "below"; if (ratio >= 0.8) verdict = "at least";
    printf "throughput / (jobs x single rate) = %.2f (%s 0.8)\n", ratio, verdict;
    printf "summary of the batch and of the single runs: %s\n", same;
}'

#!/usr/bin/env bash
# "Compare Layers" by kriging as tarvel-map runs it, points against blocks:
# two fields on cells of RES m, each kriged at the cells' centres
# (--block-size 0) and as block means of the cell (the default), in turns,
# RUNS rounds, each round after `uptime`. Wall time, user CPU and peak memory
# of the whole process from /usr/bin/time. A benchmark, not a test.
#
#   bench/block_compare_bench.sh [BUILD_DIR] A.shp B.shp
#
# Two fields of one place: tarvel-make-fields OUT --points 100000 --seed 0
# and --seed 1 (field_a.shp of each). Environment: RES (default 2), COLUMN
# (default YLD_VOL_DR), RUNS (default 3), BASE (another tarvel-map to time
# beside, e.g. one built before the blocks).
set -u -o pipefail
export LC_ALL=C
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-$(dirname "$here")/build}
a=${2:?usage: block_compare_bench.sh BUILD_DIR A.shp B.shp}
b=${3:?usage: block_compare_bench.sh BUILD_DIR A.shp B.shp}
RES=${RES:-2}
COLUMN=${COLUMN:-YLD_VOL_DR}
RUNS=${RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
args=(--add "$a" --add "$b" --method KRIGING --cell-size "$RES" --compare-columns "$COLUMN")

# run LABEL PROGRAM OPTIONS...: one timed comparison.
run() {
  local label=$1 program=$2; shift 2
  /usr/bin/time -f "%e s wall, %U s user, %M KiB" -o "$work/time" \
    "$program" "${args[@]}" "$@" --compare 2 1 --state "$work/state.json" > /dev/null 2>&1 ||
    { printf '%-34s failed\n' "$label"; return 1; }
  printf '%-34s %s\n' "$label" "$(cat "$work/time")"
}

for ((i = 0; i < RUNS; i++)); do
  uptime
  [ -n "${BASE:-}" ] && run "base tarvel-map (points)" "$BASE"
  run "points (--block-size 0)" "$build/tarvel-map" --block-size 0
  run "blocks of the cell (default)" "$build/tarvel-map"
done
uptime

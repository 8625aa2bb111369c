#!/usr/bin/env bash
# Filled contour bands, whole process, medians of RUNS runs (wall time and
# peak memory from /usr/bin/time -v). For each method the surface that
# tarvel-map makes of a generated field is saved once; on that same grid
# file the bands are then made by GDAL's polygon mode (gdal_contour -p) and
# by `tarvel-surface-bench bands`; and tarvel-map makes the whole contour map
# (lines, then bands) from the field. A benchmark, not a test. The programs
# are built first (bench/build_bench_programs.sh: tarvel-surface-bench is one
# of the opt-in programs, in BUILD_DIR/bench/).
#
#   bench/bands_bench.sh [BUILD_DIR [POINTS]]
#
# Environment: FIELDS=DIR uses DIR/field_a.shp; INTERVAL (default 10);
# METHODS (default "IDW2 CFWAI NN"); RUNS (default 5; GDAL's polygon mode
# GDAL_RUNS, default 3); LIMIT (seconds a run may take, default 300).
set -u -o pipefail
export LC_ALL=C
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-$(dirname "$here")/build}
points=${2:-100000}
INTERVAL=${INTERVAL:-10}
METHODS=${METHODS:-IDW2 CFWAI NN}
RUNS=${RUNS:-5}
GDAL_RUNS=${GDAL_RUNS:-3}
LIMIT=${LIMIT:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
map="$build/tarvel-map"
"$here/build_bench_programs.sh" "$build" tarvel-surface-bench tarvel-map tarvel-make-fields || exit 1

if [ -n "${FIELDS:-}" ]; then
  field="$FIELDS/field_a.shp"
else
  "$build/tarvel-make-fields" "$work/f" --points "$points" >/dev/null || exit 1
  field="$work/f/field_a.shp"
fi
cat "${field%.shp}".* > /dev/null

# One timed run: "seconds MiB", or "- -" when it failed or ran too long.
once() {
  if ! /usr/bin/time -v -o "$work/time" timeout "$LIMIT" "$@" > "$work/out" 2>&1; then
    echo "- -"; return
  fi
  awk -F': ' '/Elapsed \(wall clock\)/{n=split($2,a,":"); s=0; for(i=1;i<=n;i++) s=s*60+a[i]; w=s}
              /Maximum resident set size/{m=$2/1024} END{printf "%.2f %d\n", w, m}' "$work/time"
}
# The median of N runs: "seconds MiB".
median() {
  local n=$1; shift
  for _ in $(seq "$n"); do once "$@"; done | sort -n | awk '{a[NR]=$0} END{ if (NR) print a[int((NR+1)/2)]; else print "- -"}'
}

declare -A option=([IDW1]=IDW1 [IDW2]=IDW2 [CFWAI]=CFWAI [CFWPAI]=CFWPAI [NN]=NN [KRIGING]=KRIGING)
echo "# field $field, interval $INTERVAL, $(nproc) cores, medians of $RUNS runs ($GDAL_RUNS for gdal_contour -p)"
printf '%-8s %-12s %-28s %10s %8s\n' method grid step seconds MiB
for m in $METHODS; do
  "$map" --add "$field" --activate 1 --interval "$INTERVAL" --method "${option[$m]}" --contour YLD_VOL_DR \
    --activate 2 --save-layer "$work/grid.tif" > /dev/null 2>&1 || { echo "tarvel-map failed for $m" >&2; continue; }
  size=$(gdalinfo "$work/grid.tif" | sed -n 's/^Size is \([0-9]*\), \([0-9]*\)/\1x\2/p')
  row() { printf '%-8s %-12s %-28s %10s %8s\n' "$m" "$size" "$1" $2; }
  row "gdal_contour -p (bands)" "$(median "$GDAL_RUNS" gdal_contour -q -p -amin MIN -amax MAX -i "$INTERVAL" "$work/grid.tif" "$work/gdal_bands.shp")"
  rm -f "$work"/gdal_bands.*
  row "gdal_contour (lines)" "$(median "$RUNS" gdal_contour -q -a LEVEL -i "$INTERVAL" "$work/grid.tif" "$work/gdal_lines.shp")"
  rm -f "$work"/gdal_lines.*
  row "tarvel bands (same grid)" "$(median "$RUNS" "$build/bench/tarvel-surface-bench" bands "$work/grid.tif" "$INTERVAL")"
  row "tarvel-map lines" "$(median "$RUNS" "$map" --add "$field" --activate 1 --interval "$INTERVAL" --method "${option[$m]}" --contour YLD_VOL_DR --image "$work/l.png")"
  row "tarvel-map bands" "$(median "$RUNS" "$map" --add "$field" --activate 1 --interval "$INTERVAL" --method "${option[$m]}" --fill --contour YLD_VOL_DR --image "$work/b.png")"
done

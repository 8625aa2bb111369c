#!/usr/bin/env bash
# Benchmark of the contour maps, whole process, against the GDAL command-line
# chain a user runs today (ogr2ogr to metres, gdal_grid, gdal_contour), and of
# a large grid file opened and panned. Wall time and peak memory from
# /usr/bin/time -v; one run each after a warm-up of the file cache.
#
#   bench/surface_bench.sh [BUILD_DIR [N]]
#
#   BUILD_DIR  build tree (default build/); tarvel-surface-bench (an opt-in
#              program, BUILD_DIR/bench/) and tarvel-make-fields are built
#              there first (bench/build_bench_programs.sh)
#   N          points of the field (default 100000)
# Environment: FIELDS=DIR to use DIR/field_a.shp as it is (e.g. written by
# ../shared/bench/make_fields.py); RES (cell size, default 2), R (radius,
# default 10), INTERVAL (default 10), LIMIT (seconds before a peer run is
# stopped, default 120), BIG=1 to add the 10^6-point runs of IDW2 and
# natural neighbour, GRID_CELLS (side of the square test grid, default 5000
# = 25 million cells), KRIGE=1 to time R's gstat (krige_r.R) where installed.
set -u -o pipefail
export LC_ALL=C
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")
build=${1:-$root/build}
points=${2:-100000}
RES=${RES:-2}
R=${R:-10}
INTERVAL=${INTERVAL:-10}
LIMIT=${LIMIT:-120}
GRID_CELLS=${GRID_CELLS:-5000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bench="$build/bench/tarvel-surface-bench"
"$here/build_bench_programs.sh" "$build" tarvel-surface-bench tarvel-make-fields || exit 1

if [ -n "${FIELDS:-}" ]; then
  field="$FIELDS/field_a.shp"
else
  "$build/tarvel-make-fields" "$work/f" --points "$points" >/dev/null || exit 1
  field="$work/f/field_a.shp"
fi
cat "${field%.shp}".* > /dev/null   # file cache warm for both sides

# timed LABEL CMD...: prints "wall_s peak_MiB" of the command (or "> LIMIT").
timed() {
  local label=$1; shift
  if ! /usr/bin/time -v -o "$work/time" timeout "$LIMIT" "$@" > "$work/out" 2>&1; then
    if grep -q "Command terminated by signal\|status 124" "$work/time" 2>/dev/null; then
      printf '%-60s %10s\n' "$label" "> $LIMIT s"; echo ">$LIMIT -"; return 1
    fi
    printf '%-60s %10s\n' "$label" "failed"; cat "$work/out" >&2; echo "fail -"; return 1
  fi
  local wall peak
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/{n=split($2,a,":"); s=0; for(i=1;i<=n;i++) s=s*60+a[i]; print s}' "$work/time")
  peak=$(awk -F': ' '/Maximum resident set size/{printf "%d", $2/1024}' "$work/time")
  printf '%-60s %8.2f s %6d MiB\n' "$label" "$wall" "$peak" >&2
  echo "$wall $peak"
}

# The peer chain for one gdal_grid algorithm; lines, or bands with -p.
chain() {
  local alg=$1 bands=$2
  cat > "$work/chain.sh" <<CHAIN
set -e
rm -rf "$work/c"; mkdir -p "$work/c"
ogr2ogr -t_srs EPSG:32615 "$work/c/utm.shp" "$field"
read -r X0 Y0 X1 Y1 < <(ogrinfo -so -al "$work/c/utm.shp" | sed -n 's/^Extent: (\(.*\), \(.*\)) - (\(.*\), \(.*\))\$/\1 \2 \3 \4/p')
read -r XMIN XMAX YMIN YMAX < <(awk -v a="\$X0" -v b="\$Y0" -v c="\$X1" -v d="\$Y1" -v r="$RES" 'function fl(v){return (v<0 && v!=int(v))?int(v)-1:int(v)} BEGIN{printf "%s %s %s %s\n", fl(a/r)*r, -fl(-c/r)*r, fl(b/r)*r, -fl(-d/r)*r}')
gdal_grid -q -zfield YLD_VOL_DR -l utm -txe \$XMIN \$XMAX -tye \$YMIN \$YMAX -tr $RES $RES -ot Float32 -of GTiff -a "$alg:nodata=-9999" "$work/c/utm.shp" "$work/c/grid.tif"
if [ "$bands" = yes ]; then
  gdal_contour -q -p -amin YMIN -amax YMAX -i $INTERVAL "$work/c/grid.tif" "$work/c/bands.shp"
else
  gdal_contour -q -a YLD -i $INTERVAL "$work/c/grid.tif" "$work/c/lines.shp"
fi
CHAIN
  local what=lines
  [ "$bands" = yes ] && what=bands
  timed "  chain: $alg, $what" bash "$work/chain.sh"
}

ours() {
  local method=$1; shift
  timed "  tarvel: $method $*" "$bench" contour "$field" YLD_VOL_DR "$method" "$INTERVAL" --cell "$RES" --radius "$R" "$@"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ if (a+0 > 0 && b+0 > 0) printf "%.1f", a/b; else print "-" }'; }

echo "# field $field ($(ogrinfo -so -al "$field" | awk -F': ' '/Feature Count/{print $2}') points), $RES m cells, radius $R m, interval $INTERVAL, $(nproc) cores"
printf '%-8s %-52s %10s %10s %7s\n' method "peer (ogr2ogr + gdal_grid + gdal_contour)" peer_s tarvel_s ratio > "$work/table"
run_pair() {
  local method=$1 alg=$2 fill=$3
  local p o
  p=$(chain "$alg" "$fill" | tail -1)
  if [ "$fill" = yes ]; then o=$(ours "$method" --fill | tail -1); else o=$(ours "$method" | tail -1); fi
  local what=lines
  [ "$fill" = yes ] && what=bands
  printf '%-8s %-52s %10s %10s %7s\n' "${method// /_}" "$alg, $what" "${p%% *}" "${o%% *}" \
    "$(ratio "${p%% *}" "${o%% *}")" >> "$work/table"
}
run_pair IDW1 "invdistnn:power=1:radius=$R:max_points=12" no
run_pair IDW2 "invdistnn:power=2:radius=$R:max_points=12" no
run_pair CFWAI "average:radius1=$R:radius2=$R" no
run_pair CFWPAI "invdist:power=2:radius1=$R:radius2=$R:max_points=0" no
run_pair "Nat. Neighbor." "linear" no
run_pair IDW2 "invdistnn:power=2:radius=$R:max_points=12" yes
run_pair CFWAI "average:radius1=$R:radius2=$R" yes
o=$(ours "Ord. Kriging" | tail -1)
printf '%-8s %-52s %10s %10s %7s\n' Kriging "(gstat: KRIGE=1)" - "${o%% *}" - >> "$work/table"
echo; cat "$work/table"

if [ "${BIG:-0}" = 1 ]; then
  echo; echo "# 10^6 points"
  "$build/tarvel-make-fields" "$work/big" --points 1000000 >/dev/null && cat "$work/big/field_a".* > /dev/null
  for m in IDW2 "Nat. Neighbor."; do
    timed "  tarvel: $m, 10^6 points, $RES m" "$bench" contour "$work/big/field_a.shp" YLD_VOL_DR "$m" "$INTERVAL" --cell "$RES" --radius "$R" > /dev/null
    timed "  tarvel: $m, 10^6 points, default cells" "$bench" contour "$work/big/field_a.shp" YLD_VOL_DR "$m" "$INTERVAL" > /dev/null
  done
fi

echo; echo "# grid file of $GRID_CELLS x $GRID_CELLS cells: open, full picture, 20 pans at 4x zoom"
"$bench" make-grid "$work/big.tif" "$GRID_CELLS" "$GRID_CELLS" || exit 1
timed "  tarvel: grid open + show + pan" "$bench" grid "$work/big.tif" --pans 20 > /dev/null
cat "$work/out"

if [ "${KRIGE:-0}" = 1 ] && command -v Rscript > /dev/null; then
  echo; echo "# kriging, nmax 30: gstat (krige_r.R) and tarvel on the same field"
  Rscript "$root/../shared/bench/viewer/krige_r.R" "$field" 100000 --res "$RES" 2>&1 | grep -E "^N=|krige" | head -8
  timed "  tarvel: Ord. Kriging (variogram, fit, krige)" "$bench" contour "$field" YLD_VOL_DR "Ord. Kriging" "$INTERVAL" --cell "$RES" --radius 1e9 > /dev/null
fi

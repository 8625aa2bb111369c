#!/usr/bin/env bash
# Whole-process benchmark of "Compare Layers" as tarvel-map runs it: two
# point fields compared by IDW2 and by kriging with its variance on cells of
# RES m, against the GDAL command-line chain (ogr2ogr both to metres,
# gdal_grid twice on the common grid, gdal_calc for B - A) and, with
# KRIGE=1, R's gstat (krige twice, compare_gstat.R). Wall time and peak
# memory from /usr/bin/time -v, median of RUNS runs. A benchmark, not a test.
#
#   bench/compare_bench.sh [BUILD_DIR] A.shp B.shp
#
# Two fields of the same place: ../shared/bench/make_fields.py OUT --points
# 100000 --seed 0 and --seed 1 (field_a.shp of each).
# Environment: RES (cell size, default 2), R (search radius, default 10),
# COLUMN (default YLD_VOL_DR), EPSG (the metres of the chain, default 32615),
# RUNS (default 3), LIMIT (seconds, default 300), KRIGE=1 for gstat.
set -u -o pipefail
export LC_ALL=C
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-$(dirname "$here")/build}
a=${2:?usage: compare_bench.sh BUILD_DIR A.shp B.shp}
b=${3:?usage: compare_bench.sh BUILD_DIR A.shp B.shp}
RES=${RES:-2}
R=${R:-10}
COLUMN=${COLUMN:-YLD_VOL_DR}
EPSG=${EPSG:-32615}
RUNS=${RUNS:-3}
LIMIT=${LIMIT:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat "${a%.shp}".* "${b%.shp}".* > /dev/null

# timed LABEL CMD...: the median wall time and the peak memory of RUNS runs.
timed() {
  local label=$1; shift
  local walls=() peak=0
  for ((i = 0; i < RUNS; i++)); do
    if ! /usr/bin/time -v -o "$work/time" timeout "$LIMIT" "$@" > "$work/out" 2>&1; then
      printf '%-44s %s\n' "$label" "failed or > $LIMIT s"; tail -3 "$work/out"; return 1
    fi
    walls+=("$(awk -F': ' '/Elapsed \(wall clock\)/{n=split($2,t,":"); s=0; for(k=1;k<=n;k++) s=s*60+t[k]; print s}' "$work/time")")
    peak=$(awk -F': ' '/Maximum resident set size/{printf "%d", $2/1024}' "$work/time")
  done
  local med
  med=$(printf '%s\n' "${walls[@]}" | sort -g | awk '{v[NR]=$1} END{print (NR%2)?v[(NR+1)/2]:(v[NR/2]+v[NR/2+1])/2}')
  printf '%-44s %7.2f s %6d MiB   runs: %s\n' "$label" "$med" "$peak" "${walls[*]}"
}

for method in IDW2 KRIGING; do
  timed "tarvel-map --compare, $method" "$build/tarvel-map" --add "$a" --add "$b" --method "$method" \
    --cell-size "$RES" --radius "$R" --compare-columns "$COLUMN" --compare 1 2 --state "$work/state.json"
  grep -o '"comparison": {[^}]*}' "$work/state.json"
done

# The GDAL chain: both fields to metres, both gridded on the common grid
# (their extents' overlap snapped outwards to RES), then B - A.
cat > "$work/chain.sh" <<CHAIN
set -e
rm -rf "$work/c"; mkdir -p "$work/c"
ogr2ogr -t_srs EPSG:$EPSG "$work/c/a.shp" "$a"
ogr2ogr -t_srs EPSG:$EPSG "$work/c/b.shp" "$b"
ext() { ogrinfo -so -al "\$1" | sed -n 's/^Extent: (\(.*\), \(.*\)) - (\(.*\), \(.*\))\$/\1 \2 \3 \4/p'; }
read -r AX0 AY0 AX1 AY1 < <(ext "$work/c/a.shp")
read -r BX0 BY0 BX1 BY1 < <(ext "$work/c/b.shp")
read -r XMIN XMAX YMIN YMAX < <(awk -v a="\$AX0" -v b="\$AY0" -v c="\$AX1" -v d="\$AY1" -v e="\$BX0" -v f="\$BY0" -v g="\$BX1" -v h="\$BY1" -v r="$RES" '
  function fl(v){return (v<0 && v!=int(v))?int(v)-1:int(v)} function mx(p,q){return p>q?p:q} function mn(p,q){return p<q?p:q}
  BEGIN{printf "%s %s %s %s\n", fl(mx(a,e)/r)*r, -fl(-mn(c,g)/r)*r, fl(mx(b,f)/r)*r, -fl(-mn(d,h)/r)*r}')
for f in a b; do
  gdal_grid -q -zfield $COLUMN -l \$f -txe \$XMIN \$XMAX -tye \$YMIN \$YMAX -tr $RES $RES -ot Float32 -of GTiff \
    -a "invdistnn:power=2:radius=$R:max_points=12:nodata=-9999" "$work/c/\$f.shp" "$work/c/\$f.tif"
done
gdal_calc.py --quiet -A "$work/c/a.tif" -B "$work/c/b.tif" --calc="B-A" --NoDataValue=-9999 --outfile="$work/c/diff.tif"
CHAIN
timed "GDAL chain (ogr2ogr x2, gdal_grid x2, gdal_calc)" bash "$work/chain.sh"

if [ "${KRIGE:-0}" = 1 ]; then
  RUNS=1 timed "gstat (variogram, fit, krige x2)" Rscript "$here/compare_gstat.R" "$a" "$b" "$RES" "$COLUMN" "$EPSG"
  cat "$work/out"
fi

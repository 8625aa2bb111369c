#!/usr/bin/env bash
# Whole-process benchmark of "Create Contour Map" as the viewer runs it:
# tarvel-map adding a longitude/latitude field, making the contours and
# drawing the map (--image), against the GDAL command-line chain from the
# same file (ogr2ogr to the same UTM zone, gdal_grid on the same grid with
# the same algorithm and radius, gdal_contour). The grid, radius and zone
# are read from the surface tarvel-map saves in a first run. Wall time and
# peak memory from /usr/bin/time -v. A benchmark, not a test.
#
#   bench/viewer_contour_bench.sh [BUILD_DIR [N]]
#
# Environment: FIELDS=DIR uses DIR/field_a.shp; INTERVAL (default 10);
# METHODS (default "IDW2 CFWAI"); LIMIT (seconds, default 120).
set -u -o pipefail
export LC_ALL=C
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-$(dirname "$here")/build}
points=${2:-100000}
INTERVAL=${INTERVAL:-10}
METHODS=${METHODS:-IDW2 CFWAI}
LIMIT=${LIMIT:-120}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
map="$build/tarvel-map"

if [ -n "${FIELDS:-}" ]; then
  field="$FIELDS/field_a.shp"
else
  "$build/tarvel-make-fields" "$work/f" --points "$points" >/dev/null || exit 1
  field="$work/f/field_a.shp"
fi
cat "${field%.shp}".* > /dev/null

timed() {
  local label=$1; shift
  if ! /usr/bin/time -v -o "$work/time" timeout "$LIMIT" "$@" > "$work/out" 2>&1; then
    printf '%-50s %10s\n' "$label" "failed or > $LIMIT s" >&2; cat "$work/out" >&2; echo "- -"; return 1
  fi
  local wall peak
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/{n=split($2,a,":"); s=0; for(i=1;i<=n;i++) s=s*60+a[i]; print s}' "$work/time")
  peak=$(awk -F': ' '/Maximum resident set size/{printf "%d", $2/1024}' "$work/time")
  printf '%-50s %8.2f s %6d MiB\n' "$label" "$wall" "$peak" >&2
  echo "$wall $peak"
}

declare -A option=([IDW1]=IDW1 [IDW2]=IDW2 [CFWAI]=CFWAI [CFWPAI]=CFWPAI [NN]=NN)
echo "# field $field, interval $INTERVAL, $(nproc) cores" >&2
printf '%-8s %-6s %10s %10s %7s\n' method what chain_s tarvel_s ratio > "$work/table"
for m in $METHODS; do
  # The surface tarvel makes: its grid, zone and gdal_grid algorithm.
  "$map" --add "$field" --activate 1 --interval "$INTERVAL" --method "${option[$m]}" --contour YLD_VOL_DR \
    --activate 2 --save-layer "$work/ours.tif" > /dev/null 2>&1 || { echo "tarvel-map failed for $m" >&2; continue; }
  alg=$(gdalinfo "$work/ours.tif" | sed -n 's/^ *GDAL_GRID_ALGORITHM=//p')
  epsg=$(gdalsrsinfo -e "$work/ours.tif" | sed -n 's/^EPSG:\([0-9]*\).*/\1/p' | head -1)
  read -r xmin ymax < <(gdalinfo "$work/ours.tif" | sed -n 's/^Upper Left *( *\([-0-9.]*\), *\([-0-9.]*\)).*/\1 \2/p')
  read -r xmax ymin < <(gdalinfo "$work/ours.tif" | sed -n 's/^Lower Right *( *\([-0-9.]*\), *\([-0-9.]*\)).*/\1 \2/p')
  read -r cols rows < <(gdalinfo "$work/ours.tif" | sed -n 's/^Size is \([0-9]*\), \([0-9]*\)/\1 \2/p')
  echo "# $m: $cols x $rows cells, EPSG:$epsg, $alg" >&2
  for fill in no yes; do
    cat > "$work/chain.sh" <<CHAIN
set -e
rm -rf "$work/c"; mkdir -p "$work/c"
ogr2ogr -t_srs EPSG:$epsg "$work/c/utm.shp" "$field"
gdal_grid -q -zfield YLD_VOL_DR -l utm -txe $xmin $xmax -tye $ymax $ymin -outsize $cols $rows -ot Float64 -of GTiff -a "$alg" "$work/c/utm.shp" "$work/c/grid.tif"
if [ $fill = yes ]; then gdal_contour -q -p -amin MIN -amax MAX -i $INTERVAL "$work/c/grid.tif" "$work/c/bands.shp"
else gdal_contour -q -a LEVEL -i $INTERVAL "$work/c/grid.tif" "$work/c/lines.shp"; fi
CHAIN
    what=lines; extra=()
    [ $fill = yes ] && { what=bands; extra=(--fill); }
    p=$(timed "  chain: $m, $what" bash "$work/chain.sh" | tail -1)
    o=$(timed "  tarvel-map: $m, $what" "$map" --add "$field" --activate 1 --interval "$INTERVAL" --method "${option[$m]}" \
        "${extra[@]}" --contour YLD_VOL_DR --image "$work/map.png" | tail -1)
    printf '%-8s %-6s %10s %10s %7s\n' "$m" "$what" "${p%% *}" "${o%% *}" \
      "$(awk -v a="${p%% *}" -v b="${o%% *}" 'BEGIN{ if (a+0 > 0 && b+0 > 0) printf "%.1f", a/b; else print "-" }')" >> "$work/table"
  done
done
cat "$work/table"

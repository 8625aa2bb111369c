#!/bin/sh
# Reading 10^6 points from a GeoPackage, a GeoJSON and a CSV file beside the
# same shapefile, in the process (tarvel-read-bench): open, every point and
# every numeric column; then the shapefile and the GeoPackage again with
# every point and one column (the yield's) only.
#
#   bench/sources_bench.sh [BUILD_DIR] [POINTS] [REPEATS]
# Needs ogr2ogr (gdal-bin) for the conversions.
set -eu
BUILD=${1:-build}
POINTS=${2:-1000000}
REPEATS=${3:-5}
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
"$BUILD/tarvel-make-fields" "$DIR" --points "$POINTS" >/dev/null
ogr2ogr -f GPKG "$DIR/field_a.gpkg" "$DIR/field_a.shp"
ogr2ogr -f GeoJSON "$DIR/field_a.geojson" "$DIR/field_a.shp"
ogr2ogr -f CSV -lco GEOMETRY=AS_XY "$DIR/field_a.csv" "$DIR/field_a.shp"
uptime
"$BUILD/bench/tarvel-read-bench" "$REPEATS" "$DIR/field_a.shp" "$DIR/field_a.gpkg" "$DIR/field_a.geojson" \
    "$DIR/field_a.csv"
"$BUILD/bench/tarvel-read-bench" --column YLD_VOL_DR "$REPEATS" "$DIR/field_a.shp" "$DIR/field_a.gpkg"
uptime

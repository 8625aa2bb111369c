#!/usr/bin/env bash
# Our default variogram fit beside gstat's, judged on cleaned fields: the
# benchmark fields (tarvel-make-fields --points 100000, seeds 0 and 1), the
# samples (and field A of seed 1 with 3000 points) and two simulated logs
# with their true yields (tarvel-simulate-log, seeds 1 and 2), each cleaned
# by tarvel-clean (the kept records' TV_YIELD, in UTM zone 15 N). Prints
# each field's fits and, per pair of one place, B - A as tarvel-map kriges
# it and as gstat kriges it with each fit; for the logs also against the
# true B - A. Needs R with gstat; the 10^5-point fields take gstat about
# 80 s each. A benchmark, not a test (docs/spatial.md has the figures).
#
#   bench/cleaned_fits.sh [BUILD_DIR [OUT_DIR]]
set -eu -o pipefail
export LC_ALL=C
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:-$(dirname "$here")/build}" && pwd)
out=${2:-$(mktemp -d)}
samples=$(dirname "$here")/data/samples
mkdir -p "$out"; cd "$out"
R="Rscript $here/cleaned_fits.R"

"$build/tarvel-make-fields" f0 --points 100000 --seed 0 > /dev/null
"$build/tarvel-make-fields" f1 --points 100000 --seed 1 > /dev/null
"$build/tarvel-make-fields" s1 --points 3000 --seed 1 > /dev/null
"$build/tarvel-simulate-log" log1.shp log1_records.csv --records 20000 --seed 1 --patches 20 > /dev/null
"$build/tarvel-simulate-log" log2.shp log2_records.csv --records 20000 --seed 2 --patches 20 > /dev/null

# kept IN NAME: IN.shp cleaned, its kept records as NAME.shp and NAME.csv.
kept() {
  "$build/tarvel-clean" "$1.shp" "$2_clean.shp" --yield YLD_VOL_DR > /dev/null 2>&1
  ogr2ogr -q -where "TV_KEEP=1" -t_srs EPSG:32615 -select TV_YIELD "$2.shp" "$2_clean.shp"
  ogr2ogr -q -f CSV /vsistdout/ "$2.shp" -lco GEOMETRY=AS_XY |
    awk -F, 'NR == 1 { print "x,y,z"; next } { print $1 "," $2 "," $3 }' > "$2.csv"
}
kept f0/field_a benchA0; kept f1/field_a benchA1; kept f0/field_b benchB0; kept f1/field_b benchB1
kept "$samples/field_a" sampleA; kept s1/field_a sampleA1; kept "$samples/field_b" sampleB
for s in 1 2; do
  kept log$s log$s
  # The true yield of each kept record (the log's records from 0, OBJ_ID from 1).
  ogr2ogr -q -f CSV /vsistdout/ log${s}_clean.shp -lco GEOMETRY=AS_XY -select OBJ_ID,TV_KEEP | tr -d '"' |
    awk -F, -v T=log${s}_records.csv 'BEGIN { while ((getline l < T) > 0) { split(l, a, ","); t[a[1] + 1] = a[3] } }
      NR == 1 { print "x,y,true"; next } $4 == 1 { print $1 "," $2 "," t[$3] }' > log${s}_truth.csv
done

fields="benchA0 benchA1 benchB0 benchB1 sampleA sampleA1 sampleB log1 log2"
for f in $fields; do
  "$build/bench/tarvel-variogram-fits" "$f.csv" > "${f}_ours.txt"
  echo "$f ($(($(wc -l < "$f.csv") - 1)) kept): ours $(grep -m1 best "${f}_ours.txt" | sed 's/.*best //')"
  $R ours "$f" 1 2
done
$R fit $fields

# pair A B: tarvel-map's comparison of B with A, then gstat's B - A with each fit.
pair() {
  "$build/tarvel-map" --add "$1.shp" --add "$2.shp" --method KRIGING --compare-columns TV_YIELD \
    --compare 2 1 --activate 3 --save-layer "$1_$2.tif" --state "$1_$2.json" > /dev/null
  echo "tarvel-map $2 - $1: $(grep -o '"comparison": {[^}]*}' "$1_$2.json")"
  gdal_translate -q -b 1 -of XYZ "$1_$2.tif" "$1_$2.xyz"
  side=$(gdalinfo "$1_$2.tif" | sed -n 's/.*TARVEL_CELL_SIZE=//p')
  if [ "$1" = log1 ]; then
    read -r ox oy < <(gdalinfo "$1_$2.tif" | sed -n 's/^Origin = (\(.*\),\(.*\))/\1 \2/p')
    $R truth "$1" "$2" "$1_$2.xyz" "$side" "$ox" "$oy" w1 w2 gstat
  else
    for m in w1 gstat; do $R diff "$1" "$2" "$1_$2.xyz" "$side" $m; done
  fi
}
pair benchA0 benchA1; pair benchB0 benchB1; pair sampleA sampleA1; pair log1 log2

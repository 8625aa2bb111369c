#!/usr/bin/env bash
# Benchmark of the map viewer against a desktop GIS, in one run.
#
#   bench/run_viewer_bench.sh BUILD_DIR DIR_1M DIR_100K [PEER_RUNS]
#
# DIR_1M and DIR_100K hold field_a.shp and field_b.shp as written by
# ../shared/bench/make_fields.py --points 1000000 (and 100000). Runs
# BUILD_DIR/bench/viewer-window-benchmark on the two 10^6-point fields (labels on the
# 10^5-point field_a), then the peer ../shared/bench/peer_qgis_render.py
# (Debian's qgis and python3-qgis, offscreen) on field_a of 10^6 points and,
# for its labels, of 10^5 points; and, where BUILD_DIR/tarvel-map exists, the
# peak memory of adding both fields, colouring one and writing the picture.
# PEER_LABELS=0 leaves out the peer's label renders (some minutes each).
# viewer-window-benchmark (an opt-in program, BUILD_DIR/bench/) and tarvel-map
# are built first (bench/build_bench_programs.sh); nothing is installed.
set -euo pipefail
build="${1:?build dir}"; big="${2:?dir of the 10^6-point fields}"; small="${3:?dir of the 10^5-point fields}"
runs="${4:-3}"
peer="$(dirname "$0")/../../shared/bench/peer_qgis_render.py"
peer="${PEER:-$peer}"  # PEER=path names the peer script elsewhere
export QT_QPA_PLATFORM=offscreen
"$(dirname "$0")/build_bench_programs.sh" "$build" viewer-window-benchmark tarvel-map

echo "== viewer-window-benchmark"
"$build/bench/viewer-window-benchmark" "$big/field_a.shp" "$big/field_b.shp" "$small/field_a.shp"

if [ -x "$build/tarvel-map" ]; then
  echo "== tarvel-map: add both fields, seven breaks, write the picture"
  /usr/bin/time -v "$build/tarvel-map" --add "$big/field_a.shp" --add "$big/field_b.shp" --activate 1 \
      --breaks YLD_VOL_DR --image /tmp/tarvel-map-bench.png 2> /tmp/tarvel-map-bench.time || true
  grep -E "Elapsed|Maximum resident" /tmp/tarvel-map-bench.time
fi

if /usr/bin/python3 -c "import qgis.core" 2>/dev/null; then
  echo "== peer: QGIS, 10^6 points (no labels)"
  /usr/bin/python3 "$peer" --runs "$runs" --no-labels "$big/field_a.shp"
  if [ "${PEER_LABELS:-1}" != 0 ]; then
    echo "== peer: QGIS, 10^5 points with labels"
    /usr/bin/python3 "$peer" --runs 1 --label-runs 1 "$small/field_a.shp"
  fi
else
  echo "(QGIS's python bindings are not installed: no peer figures)"
fi

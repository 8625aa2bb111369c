#!/usr/bin/env bash
# Installs what is missing, builds into build/, prints the comparison of the
# two sample fields, and opens the statistics window with the same fields
# and choices (yield and regressor columns, robust fit, constraint and
# limits, thresholds), ready for "Calculate Statistics".
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
samples=(data/samples/field_a.shp data/samples/field_b.shp)
choices=(--yield YLD_VOL_DR --regressor ELEVATION --robust --constraint SPEED --limits 2 7 --thresholds 20 350)
build/tarvel-compare "${samples[@]}" "${choices[@]}" || true
if [ -x build/tarvel-statistics ]; then
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/tarvel-statistics "${samples[@]}" "${choices[@]}"
  else
    echo "No display: run build/tarvel-statistics ${samples[*]} ${choices[*]} on a desktop to open the window."
  fi
fi

#!/usr/bin/env bash
# The map viewer maximised and "Export Map", on two large fields.
#
#   bench/viewer_export_bench.sh BUILD_DIR FIELDS_DIR [RUNS]
#
# FIELDS_DIR holds field_a.shp and field_b.shp (10^6 points each, from
# BUILD_DIR/tarvel-make-fields DIR --points 1000000 or
# ../shared/bench/make_fields.py --points 1000000). Runs
# BUILD_DIR/bench/viewer-maximised-bench (the window at 1800 x 1100: the redraw of
# both fields with seven breaks each, and the exports of one field, in
# process), then times tarvel-map writing a PDF of one 10^6-point field, whole
# process, on the window's page and on an A4 sheet, with /usr/bin/time -v,
# RUNS times (default 3), coloured with seven
# breaks and with a gradient (every point its own colour: the largest file),
# and prints the medians of the wall time and peak memory and the file sizes.
# viewer-maximised-bench (an opt-in program) and tarvel-map are built first
# (bench/build_bench_programs.sh); nothing is installed.
set -euo pipefail
build="${1:?build dir}"; fields="${2:?dir of the fields}"; runs="${3:-3}"
export QT_QPA_PLATFORM=offscreen
out="$(mktemp -d)"; trap 'rm -rf "$out"' EXIT
"$(dirname "$0")/build_bench_programs.sh" "$build" viewer-maximised-bench tarvel-map

echo "== viewer-maximised-bench"
"$build/bench/viewer-maximised-bench" "$fields/field_a.shp" "$fields/field_b.shp" 2>/dev/null

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

for page in window A4; do
for colouring in breaks gradient; do
  : > "$out/wall"; : > "$out/rss"
  for _ in $(seq "$runs"); do
    /usr/bin/time -v "$build/tarvel-map" --add "$fields/field_a.shp" --activate 1 --$colouring YLD_VOL_DR \
        --page $page --export "$out/map.pdf" --title "Field A" 2> "$out/time" > /dev/null
    # Elapsed (wall clock) time (h:mm:ss or m:ss): m:ss.cc
    grep "Elapsed" "$out/time" | awk -F': ' '{n=split($2,t,":"); s=0; for(i=1;i<=n;i++) s=s*60+t[i]; print s}' >> "$out/wall"
    grep "Maximum resident" "$out/time" | awk -F': ' '{print $2/1024}' >> "$out/rss"
  done
  printf "tarvel-map --%-8s --page %-6s --export PDF, 10^6 points: %s s wall, %s MiB peak (medians of %s), file %s bytes\n" \
      "$colouring" "$page" "$(median < "$out/wall")" "$(median < "$out/rss")" "$runs" "$(stat -c %s "$out/map.pdf")"
done
done

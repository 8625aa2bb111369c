#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with, when
# any is missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  clang-format  # scripts/check-format.sh, run by CI
  qt6-base-dev libgdal-dev libalglib-dev
  libsqlite3-dev  # a GeoPackage point table read straight (src/map/gpkg_pages.cpp, gpkg_points.cpp)
  gdal-bin      # ogr2ogr: the other-formats tests convert the samples; gdal_grid: the surface tests
  qt6-svg-dev   # the map viewer's SVG export
  poppler-utils # pdfinfo and pdftoppm: the tests read the map viewer's PDF export
  libgtest-dev googletest
  locales-all   # de_DE.UTF-8 for the decimal-comma test run
  time          # /usr/bin/time for the benchmark
  python3-gdal  # gdal_calc.py for bench/compare_bench.sh (gdal-bin has the script, not its module)
  r-base-core r-cran-gstat r-cran-spdep r-cran-sf   # reference values for the geostatistics tests (sf: needed by gstat and spdep)
  r-cran-classint   # reference classes for the class break tests
  desktop-file-utils  # desktop-file-validate: the install test checks the installed desktop entry
  slurm-wlm munge     # tests/slurm: a single-node Slurm cluster for tarvel-report --slurm
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"

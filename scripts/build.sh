#!/usr/bin/env bash
# Configures and builds the project into BUILD_DIR (default build/).
# TARVEL_SANITIZE=ON builds with AddressSanitizer and UndefinedBehaviorSanitizer;
# TARVEL_WERROR=ON treats warnings as errors; TARVEL_BENCH=ON (or OFF) turns
# the benchmark, calibration and screenshot programs on (off) in BUILD_DIR,
# which otherwise keeps its setting (off in a new build).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
build_type="${BUILD_TYPE:-Release}"
[ "${TARVEL_SANITIZE:-OFF}" = "ON" ] && build_type="${BUILD_TYPE:-RelWithDebInfo}"
jobs="$(nproc 2>/dev/null || echo 2)"
bench=()
[ -n "${TARVEL_BENCH:-}" ] && bench=(-DTARVEL_BENCH="$TARVEL_BENCH")
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="$build_type" -DTARVEL_SANITIZE="${TARVEL_SANITIZE:-OFF}" \
      -DTARVEL_WERROR="${TARVEL_WERROR:-OFF}" "${bench[@]}"
cmake --build "$build_dir" -j "$jobs"

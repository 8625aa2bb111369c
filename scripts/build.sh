#!/usr/bin/env bash
# Configures and builds the project into BUILD_DIR (default build/).
# TARVEL_SANITIZE=ON builds with AddressSanitizer and UndefinedBehaviorSanitizer;
# TARVEL_WERROR=ON treats warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
build_type="${BUILD_TYPE:-Release}"
[ "${TARVEL_SANITIZE:-OFF}" = "ON" ] && build_type="${BUILD_TYPE:-RelWithDebInfo}"
jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="$build_type" -DTARVEL_SANITIZE="${TARVEL_SANITIZE:-OFF}" \
      -DTARVEL_WERROR="${TARVEL_WERROR:-OFF}"
cmake --build "$build_dir" -j "$jobs"

#!/usr/bin/env bash
# Builds what a bench script runs: turns the opt-in programs on in BUILD_DIR
# (-DTARVEL_BENCH=ON, its other settings kept; a Release build when BUILD_DIR
# is new) and builds the named targets. The opt-in programs land in
# BUILD_DIR/bench/, the user's programs at the top of BUILD_DIR.
#
#   bench/build_bench_programs.sh BUILD_DIR TARGET...
# Environment: JOBS (parallel jobs, default the number of cores).
set -euo pipefail
build=${1:?usage: build_bench_programs.sh BUILD_DIR TARGET...}
shift
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if [ -f "$build/CMakeCache.txt" ]; then
  grep -qx 'TARVEL_BENCH:BOOL=ON' "$build/CMakeCache.txt" || cmake "$build" -DTARVEL_BENCH=ON > "$log" ||
    { cat "$log" >&2; exit 1; }
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARVEL_BENCH=ON > "$log" || { cat "$log" >&2; exit 1; }
fi
cmake --build "$build" -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}" --target "$@" > "$log" 2>&1 ||
  { tail -40 "$log" >&2; echo "build_bench_programs.sh: building $* in $build failed" >&2; exit 1; }

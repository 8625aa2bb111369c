#!/usr/bin/env bash
# Times the class breaks of 10^6 yield-like values into 7 classes, each
# method 7 times in one process (the median and range of the wall times),
# then the whole process once with /usr/bin/time -v for its peak memory.
# tarvel-classify-bench is built first (an opt-in program, BUILD_DIR/bench/).
#   bench/classify_bench.sh [BUILD_DIR] [N] [K] [RUNS]
set -euo pipefail
build=${1:-build}
n=${2:-1000000}
k=${3:-7}
runs=${4:-7}
"$(dirname "$0")/build_bench_programs.sh" "$build" tarvel-classify-bench
"$build/bench/tarvel-classify-bench" "$n" "$k" "$runs"
/usr/bin/time -v "$build/bench/tarvel-classify-bench" "$n" "$k" 1 2>&1 >/dev/null |
    grep -E "Elapsed|Maximum resident" | sed 's/^\s*/whole process, one run each: /'

#!/usr/bin/env bash
# Lists the files of src/ that one button's walk enters, as ARCHITECTURE.md's
# walks count them: a function defined in the file (or inlined from a
# header) ran between the procedure's entry and the return of
# FormBinder::runEvent, the form shown again included.
#
#   bench/walks/walk_files.sh [COVERAGE_BUILD_DIR]
#
# Configures (once) and builds a coverage build of the two screenshot
# programs that press the buttons, runs each twice under gdb (ended at the
# procedure's entry, then after runEvent returned) and prints, per walk, the
# .cpp files and the headers whose line counts grew, with their numbers.
# Needs gdb and gcov (gcc's).
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$(pwd)
build="${1:-build-coverage}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTARVEL_BENCH=ON -DBUILD_TESTING=ON \
        -DCMAKE_CXX_FLAGS="--coverage -O0" -DCMAKE_EXE_LINKER_FLAGS=--coverage > /dev/null
fi
build=$(cd "$build" && pwd)
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target cleaning-screenshots compare-screenshots tarvel-make-fields > /dev/null
export QT_QPA_PLATFORM=offscreen
samples="$src/data/samples"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# counts DIR: the line counts of every src/ file as "file<TAB>line<TAB>count".
counts() {
  local dir=$1
  (cd "$dir" && find "$build" -name '*.gcda' -print0 |
     xargs -0 gcov --json-format --stdout 2>/dev/null) |
    python3 -c '
import json, sys
root = sys.argv[1]
totals = {}
for line in sys.stdin:
    line = line.strip()
    if not line.startswith("{"):
        continue
    for f in json.loads(line)["files"]:
        name = f["file"]
        # The window driver answers the dialogs for the screenshot program:
        # it stands for the user, it is not part of the walk.
        if not name.startswith(root + "/src/") or name.startswith(root + "/src/gui/window_driver/"):
            continue
        for l in f["lines"]:
            key = (name[len(root) + 1:], l["line_number"])
            totals[key] = totals.get(key, 0) + l["count"]
for (name, n), c in sorted(totals.items()):
    print(f"{name}\t{n}\t{c}")' "$src"
}

# run LABEL BREAK PROGRAM ARGS...: the files entered between BREAK and the
# return of runEvent.
run() {
  local label=$1 brk=$2; shift 2
  for stage in entry done; do
    find "$build" -name '*.gcda' -delete
    local cmds=(-ex "break $brk" -ex run)
    [ "$stage" = done ] && cmds+=(-ex "frame function tarvel::gui::kit::FormBinder::runEvent" -ex finish)
    cmds+=(-ex 'call (void)exit(0)')
    gdb -q -batch "${cmds[@]}" --args "$@" > "$out/$label.$stage.gdb" 2>&1 || true
    counts "$out" > "$out/$label.$stage"
  done
  python3 - "$out/$label.entry" "$out/$label.done" "$label" <<'PY'
import sys
def read(p):
    d = {}
    for line in open(p):
        f, n, c = line.rstrip("\n").split("\t")
        d[(f, n)] = int(c)
    return d
before, after = read(sys.argv[1]), read(sys.argv[2])
entered = sorted({f for (f, n), c in after.items() if c > before.get((f, n), 0)})
cpp = [f for f in entered if f.endswith(".cpp")]
hdr = [f for f in entered if not f.endswith(".cpp")]
print(f"== {sys.argv[3]}: {len(cpp)} .cpp files, {len(hdr)} headers with inline code")
for f in cpp + hdr:
    print("  " + f)
PY
}

run "Calculate Statistics, Clean Yield Data ticked" tarvel::analysis::cmdExecute_Click \
    "$build/bench/cleaning-screenshots" "$out/shots1" "$samples/field_a.shp" "$samples/field_b.shp"
# Two years of one field: field_a of two seeds lies at the same place.
"$build/tarvel-make-fields" "$out/2022" --points 3000 --seed 0 > /dev/null
"$build/tarvel-make-fields" "$out/2023" --points 3000 --seed 1 > /dev/null
run "Compare Layers, two years, IDW2" tarvel::map_viewer::cmdCompareLayers_Click \
    "$build/bench/compare-screenshots" "$out/shots2" "$out/2022/field_a.shp" "$out/2023/field_a.shp"

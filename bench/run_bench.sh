#!/usr/bin/env bash
# Benchmark of tarvel-compare, whole process: wall time and peak memory.
#
#   bench/run_bench.sh [options] [BUILD_DIR [N]]
#
# Writes two large fields (field_a.shp, field_b.shp, N points each) with
# BUILD_DIR/tarvel-make-fields, then times
#
#   BUILD_DIR/tarvel-compare FIELD_A FIELD_B --yield YLD_VOL_DR --regressor ELEVATION
#       --robust --constraint SPEED --limits 2 7 --thresholds 20 350 --output boxes
#
# under /usr/bin/time -v, one untimed warm-up run and then RUNS timed runs, and
# prints the median wall time and the largest maximum resident set size. When
# Debian's python3 with numpy, scipy and GDAL's bindings is there and the peer
# script exists, the peer is timed the same way on the same files,
#
#   python3 PEER FIELD_A FIELD_B --yield YLD_VOL_DR --regressor ELEVATION
#       --constraint SPEED --limits 2 7 --thresholds 20 350 --robust
#
# and the ratios are printed. The script builds nothing: build first, e.g.
#   cmake -S . -B build -DCMAKE_BUILD_TYPE=Release && cmake --build build -j
#
#   BUILD_DIR        build tree with tarvel-compare and tarvel-make-fields
#                    (default: build/ at the repository root)
#   N                points per field (default 1000000)
# Options:
#   --build DIR      the same as BUILD_DIR
#   --points N       the same as N
#   --runs R         timed runs of each program (default 3)
#   --seed S         generator seed (default 0)
#   --dir DIR        write the fields into DIR and keep them there; DIR is
#                    reused as it is when it already holds field_a and field_b
#                    of N points each (default: a temporary folder, removed)
#   --fields DIR     time on DIR/field_a.shp and DIR/field_b.shp as they are,
#                    e.g. written by ../shared/bench/make_fields.py; nothing is
#                    generated and N is read from the files
#   --peer PATH      the peer script (default: ../shared/bench/peer_numpy.py
#                    beside the repository)
#   --python PATH    interpreter for the peer (default /usr/bin/python3)
#   --no-peer        time tarvel-compare only
#   --peer-only      time the peer only; tarvel-compare is not needed
#   --compare PROG   time PROG, given the same arguments, instead of
#                    BUILD_DIR/tarvel-compare (a stand-in)
#   --keep           keep the folder with each run's output and timing
#   -h, --help       show this text
#
# Wall time is taken around each process from the shell's clock (1 ms); the
# peak memory is /usr/bin/time's "Maximum resident set size". Exit status 0
# when every run succeeded, 1 when a run or a check failed, 2 for bad usage.
set -u -o pipefail
export LC_ALL=C   # "." decimal points in every number the script reads or prints

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$here")

build="$root/build"
points=1000000
runs=3
seed=0
fields_dir=""
gen_dir=""
peer=$(realpath -m "$root/../shared/bench/peer_numpy.py")
peer_given=0
python=/usr/bin/python3
want_compare=1
want_peer=1
compare_prog=""
keep=0

usage() { sed -n '2,/^set -u/{/^set -u/d;s/^# \{0,1\}//;p}' "${BASH_SOURCE[0]}"; }
die() { echo "run_bench.sh: $*" >&2; exit 1; }
bad_usage() { echo "run_bench.sh: $*" >&2; echo "(bench/run_bench.sh --help shows the options)" >&2; exit 2; }
need_value() { [[ $# -ge 2 ]] || bad_usage "$1 needs a value"; }
is_count() { [[ $1 =~ ^[0-9]+$ ]] && (( 10#$1 >= 1 )); }

positional=()
while [[ $# -gt 0 ]]; do
  case $1 in
    -h|--help) usage; exit 0 ;;
    --build) need_value "$@"; build=$2; shift 2 ;;
    --points) need_value "$@"; points=$2; shift 2 ;;
    --runs) need_value "$@"; runs=$2; shift 2 ;;
    --seed) need_value "$@"; seed=$2; shift 2 ;;
    --dir) need_value "$@"; gen_dir=$2; shift 2 ;;
    --fields) need_value "$@"; fields_dir=$2; shift 2 ;;
    --peer) need_value "$@"; peer=$2; peer_given=1; shift 2 ;;
    --python) need_value "$@"; python=$2; shift 2 ;;
    --no-peer) want_peer=0; shift ;;
    --peer-only) want_compare=0; shift ;;
    --compare) need_value "$@"; compare_prog=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --) shift; positional+=("$@"); break ;;
    -*) bad_usage "unknown option $1" ;;
    *) positional+=("$1"); shift ;;
  esac
done
[[ ${#positional[@]} -le 2 ]] || bad_usage "too many arguments: ${positional[*]}"
[[ ${#positional[@]} -ge 1 ]] && build=${positional[0]}
[[ ${#positional[@]} -ge 2 ]] && points=${positional[1]}
is_count "$points" || bad_usage "N must be a whole number of points, not '$points'"
points=$((10#$points))
is_count "$runs" || bad_usage "--runs must be a whole number, at least 1, not '$runs'"
[[ $seed =~ ^[0-9]+$ ]] || bad_usage "--seed must be a whole number, not '$seed'"
[[ -n $fields_dir && -n $gen_dir ]] && bad_usage "--fields and --dir exclude each other"
(( want_compare || want_peer )) || bad_usage "--peer-only and --no-peer leave nothing to time"

# ---------------------------------------------------------------- checks
[[ -x /usr/bin/time ]] ||
  die "/usr/bin/time is missing; install Debian's package 'time' (apt-get install time)"

compare=${compare_prog:-$build/tarvel-compare}
if (( want_compare )); then
  if [[ -z $compare_prog ]]; then
    [[ -x $compare ]] || die "$compare not found: build tarvel-compare first (cmake --build $build --target tarvel-compare), or use --peer-only"
  else
    command -v "$compare" >/dev/null || die "stand-in program $compare not found"
  fi
fi

peer_note=""
if (( want_peer )); then
  if [[ ! -f $peer ]]; then
    peer_note="peer script $peer not found"
  elif [[ ! -x $python ]]; then
    peer_note="$python not found"
  elif ! "$python" -c 'import numpy, scipy; from osgeo import ogr' 2>/dev/null; then
    peer_note="$python lacks numpy, scipy or osgeo (Debian: python3-numpy python3-scipy python3-gdal)"
  fi
  if [[ -n $peer_note ]]; then
    (( want_compare )) || die "cannot time the peer: $peer_note"
    (( peer_given )) && die "cannot time the peer: $peer_note"
    echo "note: peer not timed: $peer_note" >&2
    want_peer=0
  fi
fi

# ---------------------------------------------------------------- fields
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarvel-bench.XXXXXX") || die "cannot make a temporary folder"
# shellcheck disable=SC2317  # called by the EXIT trap
cleanup() { if (( keep )); then echo "runs' output and timing kept in $scratch"; else rm -rf "$scratch"; fi; }
trap cleanup EXIT

shx_points() {   # points of a point shapefile, from its index: 100-byte header, 8 bytes a shape
  local size
  size=$(stat -c %s "$1" 2>/dev/null) || return 1
  (( size >= 100 && (size - 100) % 8 == 0 )) || return 1
  echo $(( (size - 100) / 8 ))
}

holds_fields() {   # DIR N: both fields there with N points each
  local f n
  for f in field_a field_b; do
    [[ -f $1/$f.shp && -f $1/$f.dbf ]] || return 1
    n=$(shx_points "$1/$f.shx") || return 1
    [[ $n == "$2" ]] || return 1
  done
}

if [[ -n $fields_dir ]]; then
  for f in field_a field_b; do
    [[ -f $fields_dir/$f.shp && -f $fields_dir/$f.dbf ]] || die "$fields_dir/$f.shp (with .shx and .dbf) not found"
  done
  points=$(shx_points "$fields_dir/field_a.shx") || die "cannot read the point count of $fields_dir/field_a.shx"
  dir=$fields_dir
  echo "fields: $dir as given ($points points in field_a)"
else
  dir=${gen_dir:-$scratch/fields}
  if [[ -n $gen_dir ]] && holds_fields "$dir" "$points"; then
    echo "fields: reusing $dir ($points points each)"
  else
    generator=$build/tarvel-make-fields
    [[ -x $generator ]] || die "$generator not found: build tarvel-make-fields first (cmake --build $build --target tarvel-make-fields)"
    echo "fields: writing $points points each into $dir"
    "$generator" "$dir" --points "$points" --seed "$seed" || die "the generator failed"
  fi
fi
field_a=$dir/field_a.shp
field_b=$dir/field_b.shp

# ---------------------------------------------------------------- timing
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
largest() { sort -g | tail -n 1; }

# time_runs TAG COMMAND...: one warm-up run, then $runs timed runs. Leaves
# the median wall time in seconds in $wall and the largest peak RSS in KiB
# in $rss; each run's output is in $scratch/TAG.N.{out,err,time}.
time_runs() {
  local tag=$1; shift
  local walls=() rsss=() i t0 t1 status w r
  echo "$tag: $*"
  for (( i = 0; i <= runs; i++ )); do
    local base=$scratch/$tag.$i
    t0=$EPOCHREALTIME
    /usr/bin/time -v -o "$base.time" "$@" >"$base.out" 2>"$base.err"
    status=$?
    t1=$EPOCHREALTIME
    if (( status != 0 )); then
      echo "$tag failed (exit status $status); its error output:" >&2
      tail -n 5 "$base.err" >&2
      grep -a '^message' "$base.out" >&2
      return 1
    fi
    w=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')
    r=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$base.time")
    [[ -n $r ]] || { echo "$tag: no memory figure in $base.time" >&2; return 1; }
    if (( i == 0 )); then
      printf '  warm-up  %8.3f s  %8.1f MiB\n' "$w" "$(awk -v k="$r" 'BEGIN { print k / 1024 }')"
    else
      printf '  run %-4d %8.3f s  %8.1f MiB\n' "$i" "$w" "$(awk -v k="$r" 'BEGIN { print k / 1024 }')"
      walls+=("$w"); rsss+=("$r")
    fi
  done
  wall=$(printf '%s\n' "${walls[@]}" | median)
  rss=$(printf '%s\n' "${rsss[@]}" | largest)
}

args=(--yield YLD_VOL_DR --regressor ELEVATION)
limits=(--constraint SPEED --limits 2 7 --thresholds 20 350)
failed=0
if (( want_compare )); then
  if time_runs tarvel-compare "$compare" "$field_a" "$field_b" "${args[@]}" --robust "${limits[@]}" --output boxes; then
    compare_wall=$wall; compare_rss=$rss
  else
    failed=1; want_compare=0
  fi
fi
if (( want_peer )); then
  if time_runs peer "$python" "$peer" "$field_a" "$field_b" "${args[@]}" "${limits[@]}" --robust; then
    peer_wall=$wall; peer_rss=$rss
    grep -a '^timing:' "$scratch/peer.1.out" | sed 's/^/  peer /'
  else
    failed=1; want_peer=0
  fi
fi

# ---------------------------------------------------------------- summary
(( want_compare || want_peer )) || exit 1
echo
echo "$points points a field, $runs timed runs each (median wall, largest peak RSS)"
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
(( want_compare )) && printf '  %-15s %8.3f s  %8s MiB\n' tarvel-compare "$compare_wall" "$(mib "$compare_rss")"
(( want_peer )) && printf '  %-15s %8.3f s  %8s MiB\n' peer "$peer_wall" "$(mib "$peer_rss")"
if (( want_compare && want_peer )); then
  awk -v cw="$compare_wall" -v pw="$peer_wall" -v cr="$compare_rss" -v pr="$peer_rss" 'BEGIN {
    if (cw > 0) printf "  speed: tarvel-compare is %.2fx as fast as the peer (peer wall / tarvel-compare wall)\n", pw / cw
    printf "  memory: tarvel-compare peak is %.2fx the peer'\''s (tarvel-compare RSS / peer RSS)\n", cr / pr
  }'
fi
exit "$failed"

# Sourced by the whole-process benchmarks: timing one command RUNS times.
# Expects $runs (how many timed runs) and $work (a scratch folder).

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

# time_each NAME COMMAND...: runs COMMAND $runs times under /usr/bin/time -v
# (its output to $work/out.txt); prints one line per run, then the medians
# of the wall time and of the maximum resident set size.
time_each() {
  local name=$1; shift
  : >"$work/wall"; : >"$work/rss"
  for ((i = 1; i <= runs; ++i)); do
    /usr/bin/time -v "$@" >"$work/out.txt" 2>"$work/time.txt" ||
      { echo "$name: run $i failed" >&2; return 1; }
    local wall rss
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n=split($2, p, ":"); s=0; for (k=1; k<=n; ++k) s=s*60+p[k]; print s}' "$work/time.txt")
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
    echo "$name run $i: ${wall} s, ${rss} kB"
    echo "$wall" >>"$work/wall"; echo "$rss" >>"$work/rss"
  done
  echo "$name median: $(median <"$work/wall") s wall, $(median <"$work/rss") kB peak (load $(cut -d' ' -f1-3 /proc/loadavg))"
}

#!/usr/bin/env bash
# A real single-node Slurm cluster for tarvel-report --slurm: munged,
# slurmctld and slurmd on this machine with a minimal slurm.conf in a
# temporary folder, started and stopped here. A small manifest (in a folder
# whose name holds blanks and shell characters) goes through --slurm; once
# the job is done, --collect's summary must equal that of the same manifest
# run on this machine with --jobs.
#
#   slurm_report_test.sh TARVEL_REPORT TARVEL_MAKE_FIELDS
#
# Exit 0 passed, 1 failed, 77 skipped (the packages cannot be installed).
set -euo pipefail

report=$1
make_fields=$2

skip() { echo "SKIPPED: $*"; exit 77; }

# The daemons and clients, installed from Debian's packages when missing.
need=(munged slurmctld slurmd sbatch squeue sinfo)
missing() { for p in "${need[@]}"; do command -v "$p" >/dev/null || return 0; done; return 1; }
export PATH="$PATH:/usr/sbin:/sbin"
if missing; then
    if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
        echo "installing slurm-wlm and munge"
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends slurm-wlm munge >/dev/null 2>&1 ||
            { DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null 2>&1 &&
              DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends slurm-wlm munge >/dev/null 2>&1; } ||
            skip "the packages slurm-wlm and munge cannot be installed"
    fi
    missing && skip "slurm-wlm and munge are not installed and cannot be (not root, or no apt-get)"
fi
[ "$(id -u)" -eq 0 ] || skip "the test cluster's daemons run as root; run the test as root"

work=$(mktemp -d /tmp/tarvel-slurm.XXXXXX)
pids=()
cleanup() {
    local status=$?
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    if [ $status -ne 0 ] && [ $status -ne 77 ]; then
        for log in "$work"/*.log; do [ -f "$log" ] && { echo "== $log"; tail -n 30 "$log"; }; done
    fi
    rm -rf "$work"
    exit $status
}
trap cleanup EXIT

# munge: a key of its own and a socket in the folder.
mkdir -m 0700 "$work/munge"
dd if=/dev/urandom of="$work/munge/munge.key" bs=1024 count=1 status=none
chmod 0400 "$work/munge/munge.key"
munged --foreground --force --key-file="$work/munge/munge.key" --socket="$work/munge/munge.socket" \
    --pid-file="$work/munge/munged.pid" --seed-file="$work/munge/munge.seed" \
    --log-file="$work/munged.log" 2>>"$work/munged.log" &
pids+=($!)
for _ in $(seq 100); do [ -S "$work/munge/munge.socket" ] && break; sleep 0.1; done
[ -S "$work/munge/munge.socket" ] || { echo "munged did not start"; exit 1; }

# Ports of this run, away from a cluster's usual 6817 and 6818.
base=$(( 20000 + ($$ % 20000) ))
cpus=$(nproc)
mkdir -p "$work/state" "$work/spool"
cat >"$work/slurm.conf" <<CONF
ClusterName=tarveltest
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$base
SlurmdPort=$(( base + 1 ))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$work/munge/munge.socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
ReturnToService=2
SlurmdTimeout=60
NodeName=tarvelnode NodeHostname=$(hostname -s) NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=tarvel Nodes=tarvelnode Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$work/slurm.conf"
slurmctld -D -i -f "$SLURM_CONF" >>"$work/slurmctld.log" 2>&1 &
pids+=($!)
slurmd -D -N tarvelnode -f "$SLURM_CONF" >>"$work/slurmd.log" 2>&1 &
pids+=($!)
for _ in $(seq 300); do
    state=$(sinfo -h -n tarvelnode -o %t 2>/dev/null || true)
    [ "$state" = "idle" ] && break
    sleep 0.2
done
[ "$state" = "idle" ] || { echo "the node did not come up (state: ${state:-none})"; sinfo 2>&1 || true; exit 1; }
echo "cluster up: node tarvelnode idle"

# Fields and a manifest in a folder whose name a shell would read otherwise.
odd="$work/man ifest \$(touch $work/pwned) 'q' \`x\`"
mkdir -p "$odd"
for seed in 0 1 2; do "$make_fields" "$odd/s$seed" --points 300 --seed $seed >/dev/null 2>&1; done
{
    echo "id,fields,yield,labels,spatial"
    for k in 1 2 3 4 5; do
        echo "f$k,s$(( k % 3 ))/field_a.shp;s$(( (k + 1) % 3 ))/field_a.shp,YLD_VOL_DR,\"y1,y2\",$(( k % 2 ))"
    done
} >"$odd/manifest.csv"

"$report" --batch "$odd/manifest.csv" --out-dir "$work/local" --jobs 2 --yield-unit bu/ac 2>"$work/local.log"

job=$("$report" --batch "$odd/manifest.csv" --out-dir "$work/cluster out" --slurm --rows-per-task 2 \
    --time-limit 00:10:00 --yield-unit bu/ac 2>"$work/submit.log")
echo "submitted job $job"
[[ "$job" =~ ^[0-9]+$ ]] || { echo "no job id: $job"; cat "$work/submit.log"; exit 1; }
grep -q -- "--array=0-2" "$work/cluster out/tarvel-report.sbatch" || { echo "not 3 array tasks"; exit 1; }
for _ in $(seq 600); do
    [ -z "$(squeue -h -j "$job" 2>/dev/null)" ] && break
    sleep 0.5
done
[ -z "$(squeue -h -j "$job" 2>/dev/null)" ] || { echo "job $job did not finish"; squeue; exit 1; }

"$report" --collect "$work/cluster out" 2>"$work/collect.log" || { echo "collect failed"; cat "$work/collect.log"; cat "$work/cluster out"/slurm-*.out; exit 1; }
[ ! -e "$work/pwned" ] || { echo "a path in the script was run as a command"; exit 1; }
if ! cmp -s "$work/local/summary.csv" "$work/cluster out/summary.csv"; then
    echo "the summaries differ"
    diff "$work/local/summary.csv" "$work/cluster out/summary.csv" || true
    exit 1
fi
ls "$work/cluster out"/f?.pdf | wc -l | grep -qx 5 || { echo "not five PDFs"; exit 1; }

# A row missing from the folder is named by --collect.
rm "$work/cluster out/f3.json"
if "$report" --collect "$work/cluster out" 2>"$work/collect.log"; then echo "collect passed with a row missing"; exit 1; fi
grep -q "1 rows are missing: f3" "$work/collect.log" || { echo "collect did not name f3"; cat "$work/collect.log"; exit 1; }
echo "passed: the --slurm summary equals the --jobs summary ($(($(wc -l <"$work/local/summary.csv") - 1)) rows)"

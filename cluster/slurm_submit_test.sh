#!/bin/bash
# The SLURM submission end to end on a one-node SLURM cluster of its own:
# munge, slurmctld and slurmd started with a configuration, state, spool,
# logs and ports in a temporary directory, and stopped by their process ids
# whatever happens. Each program is submitted in several shares and its
# merged files are compared with one run in one process, also after the same
# command is submitted again (nothing runs twice); then the shares of
# a longer run are requeued while they run (once by scontrol requeue, as a
# preemption does, once by SIGTERM to the batch shell, as ahead of a time
# limit), and the merged result is still that of one run, no row twice.
#
#   cluster/slurm_submit_test.sh BUILD_DIR WORK_DIR PROGRAM...
set -euo pipefail

build_dir=$(realpath -- "$1")
work=$2
shift 2
programs=("$@")
submit=$(dirname -- "$(realpath -- "$0")")/slurm_submit.sh

rm -rf -- "$work"
mkdir -p -- "$work"
work=$(realpath -- "$work")
cluster=$work/cluster
mkdir -p "$cluster/state" "$cluster/spool" "$cluster/munge"
chmod 700 "$cluster/munge"

daemons=()
stop_cluster() {
    local status=$?
    if [ -n "${SLURM_CONF-}" ] && [ ${#daemons[@]} -gt 0 ]; then scancel --quiet --full --user "$(id -un)" 2>/dev/null || true; fi
    for pid in "${daemons[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
    for pid in "${daemons[@]}"; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null || true
    done
    if [ $status -ne 0 ]; then
        echo "== the cluster's logs" >&2
        tail -n 20 "$cluster"/*.log >&2 2>/dev/null || true
    fi
    exit $status
}
trap stop_cluster EXIT

fail() {
    echo "slurm_submit_test: $*" >&2
    exit 1
}

# Three ports nobody listens on.
read -r controller_port node_port step_port < <(/usr/bin/python3 -c '
import socket
sockets = [socket.socket() for _ in range(3)]
for s in sockets:
    s.bind(("127.0.0.1", 0))
print(*(s.getsockname()[1] for s in sockets))')

mungekey --create --keyfile "$cluster/munge/munge.key" > /dev/null
chmod 600 "$cluster/munge/munge.key"
munged --foreground --force --socket "$cluster/munge/socket" --key-file "$cluster/munge/munge.key" \
    --pid-file "$cluster/munge/munged.pid" --log-file "$cluster/munged.log" --seed-file "$cluster/munge/seed" \
    > "$cluster/munged.out.log" 2>&1 &
daemons+=($!)
for _ in $(seq 100); do [ -S "$cluster/munge/socket" ] && break; sleep 0.1; done

host=$(hostname -s)
node=fsbnode
cat > "$cluster/slurm.conf" <<EOF
ClusterName=fsbtest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$controller_port
SlurmdPort=$node_port
SrunPortRange=$step_port-$step_port
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$cluster/munge/socket,cred_expire=10
StateSaveLocation=$cluster/state
SlurmdSpoolDir=$cluster/spool
SlurmctldPidFile=$cluster/slurmctld.pid
SlurmdPidFile=$cluster/slurmd.pid
SlurmctldLogFile=$cluster/slurmctld.log
SlurmdLogFile=$cluster/slurmd.log
SlurmUser=$(id -un)
SlurmdUser=$(id -un)
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
MpiDefault=none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
JobRequeue=1
MinJobAge=600
NodeName=$node NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=fsbtest Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF=$cluster/slurm.conf
slurmctld -D -i -f "$SLURM_CONF" > "$cluster/slurmctld.out.log" 2>&1 &
daemons+=($!)
slurmd -D -N "$node" -f "$SLURM_CONF" > "$cluster/slurmd.out.log" 2>&1 &
daemons+=($!)
for _ in $(seq 300); do
    [ "$(sinfo -h -N -o %t 2>/dev/null)" = idle ] && break
    sleep 0.2
done
[ "$(sinfo -h -N -o %t)" = idle ] || fail "the node did not come up"

# Waits until the jobs have left the queue (at most ten minutes).
wait_for_jobs() {
    for _ in $(seq 3000); do
        [ -z "$(squeue -h -j "$(IFS=,; echo "$*")" 2>/dev/null)" ] && return 0
        sleep 0.2
    done
    fail "jobs $* did not end"
}

# The submission's job ids, from its last line.
merge_job() { sed -n 's/.*merge job \([0-9]*\);.*/\1/p' "$1"; }
array_job() { sed -n 's/.*array job \([0-9]*\) .*/\1/p' "$1"; }

# The rows of a results file without the measured times, in (instance,
# replication) order.
rows_without_times() {
    tail -q -n +2 "$@" | cut -d, -f1-15,18- | sort -t, -k2,2n -k4,4n
}

# Checks the merged files of submission DIR against the one-process run ONE.
same_as_one_run() {
    local one=$1 dir=$2
    for name in Permutation.txt Deviation.txt; do
        cmp "$one/$name" "$dir/merged/$name" || fail "$dir/merged/$name differs from one run's"
    done
    # The time columns (5 to 12) are measured.
    cmp <(cut -d, -f1-4,13- "$one/sta_prd.txt") <(cut -d, -f1-4,13- "$dir/merged/sta_prd.txt") ||
        fail "$dir/merged/sta_prd.txt differs from one run's"
    cmp <(rows_without_times "$one/rows.csv") <(rows_without_times "$dir"/rows/share-*.csv) ||
        fail "the rows of $dir differ from one run's"
    local pairs
    pairs=$(tail -q -n +2 "$dir"/rows/share-*.csv | cut -d, -f2,4 | sort | uniq -d)
    [ -z "$pairs" ] || fail "rows twice in $dir: $pairs"
}

one_run() {
    local program=$1 out=$2
    shift 2
    mkdir -p "$out"
    "$build_dir/$program" "$@" --clock cpu --results "$out/rows.csv" --output-dir "$out" > "$out/console.txt"
}

echo "== every program in three shares"
options=(--instances 0-1,10-11,30,60 --replications 2 --iterations 3)
merges=()
for program in "${programs[@]}"; do
    one_run "$program" "$work/one/$program" "${options[@]}"
    "$submit" "$build_dir/$program" --shares 3 --output-dir "$work/shared/$program" -- "${options[@]}" \
        > "$work/submit-$program.txt"
    cat "$work/submit-$program.txt"
    merges+=("$(merge_job "$work/submit-$program.txt")")
done
wait_for_jobs "${merges[@]}"
for program in "${programs[@]}"; do
    same_as_one_run "$work/one/$program" "$work/shared/$program"
    grep -q "the files of the whole run are in" "$work/shared/$program/logs/merge.out" ||
        fail "$program: the merge did not report its files"
done

echo "== the same command again: nothing runs twice, the merge is made anew"
"$submit" "$build_dir/tosken" --shares 3 --output-dir "$work/shared/tosken" -- "${options[@]}" > "$work/again.txt"
wait_for_jobs "$(merge_job "$work/again.txt")"
same_as_one_run "$work/one/tosken" "$work/shared/tosken"

echo "== shares requeued while they run"
program=tosken
options=(--instances 0-1,10-11,30 --replications 3 --iterations 2000)
one_run "$program" "$work/one/requeued" "${options[@]}"
dir=$work/shared/requeued
"$submit" "$build_dir/$program" --shares 2 --output-dir "$dir" -- "${options[@]}" > "$work/submit-requeued.txt"
cat "$work/submit-requeued.txt"
array=$(array_job "$work/submit-requeued.txt")
rows_in() { if [ -f "$1" ]; then wc -l < "$1"; else echo 0; fi; }
until_rows() {
    for _ in $(seq 3000); do
        [ "$(rows_in "$1")" -ge "$2" ] && return 0
        sleep 0.1
    done
    fail "no rows reached $1"
}
# Share 1 as a preemption would: requeued by SLURM while it runs.
until_rows "$dir/rows/share-1.csv" 2
scontrol requeue "${array}_1"
# Share 2 as ahead of its time limit: SIGTERM to the batch shell, after
# which it requeues itself.
until_rows "$dir/rows/share-2.csv" 2
scancel --signal=TERM --batch "${array}_2"
wait_for_jobs "$(merge_job "$work/submit-requeued.txt")"
same_as_one_run "$work/one/requeued" "$dir"
grep -q "stopped by SIGTERM after adding rows; requeued" "$dir/logs/share-2.out" ||
    fail "share 2 did not requeue itself: $(cat "$dir/logs/share-2.out")"
for share in 1 2; do
    restarts=$(scontrol show job "${array}_$share" | sed -n 's/.*Restarts=\([0-9]*\).*/\1/p')
    [ "${restarts:-0}" -ge 1 ] || fail "share $share was not requeued"
done
echo "slurm_submit_test: passed"

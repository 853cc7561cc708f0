#!/usr/bin/env bash
# Tunes the parameters of one program with irace on training instances that are not the benchmark,
# then prints the best setting found as a ready command line for the program.
#
#   tuning/tune.sh PROGRAM [--budget EXPERIMENTS] [--time-limit SECONDS] [--instances DIR]
#                  [--size NxM] [--count K] [--parallel P] [--seed S] [--work-dir DIR]
#
# Without --instances, the training set is made with fsb generate: K instances of size NxM from
# Taillard's generator (default 20 of 50x10, time seeds 1000 to 1019), none of them the
# benchmark's. Each run of the search is one fsb solve under SECONDS of CPU time (default 1), its
# cost the total flowtime it finds. The budget is irace's number of runs (default 2000); irace
# needs at least 96 runs for three parameters and 180 for four. Everything is kept in the work
# directory (default tuning-PROGRAM): the instances, irace's parameter file PROGRAM.parameters.txt
# (fsb parameters PROGRAM --format irace: each parameter's option, type and range to tune it in, as
# the program declares them), irace's log (irace.Rdata, irace.log) and runs.log, one line per run
# with the parameters irace sent and those the search ran with.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
usage() {
    sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}
fail() {
    echo "tune.sh: $*" >&2
    exit 2
}

[ $# -ge 1 ] || usage
program=$1
shift
case "$program" in -h|--help) usage ;; esac

budget=2000
time_limit=1
instances=
size=50x10
count=20
parallel=$(nproc 2>/dev/null || echo 1)
seed=1
work=tuning-$program
while [ $# -gt 0 ]; do
    [ $# -ge 2 ] || fail "$1 needs a value"
    case "$1" in
        --budget) budget=$2 ;;
        --time-limit) time_limit=$2 ;;
        --instances) instances=$2 ;;
        --size) size=$2 ;;
        --count) count=$2 ;;
        --parallel) parallel=$2 ;;
        --seed) seed=$2 ;;
        --work-dir) work=$2 ;;
        *) fail "unknown option $1" ;;
    esac
    shift 2
done
[[ "$budget" =~ ^[0-9]+$ ]] || fail "--budget: not a count: $budget"
[[ "$parallel" =~ ^[1-9][0-9]*$ ]] || fail "--parallel: not a positive count: $parallel"
[[ "$seed" =~ ^[0-9]+$ ]] || fail "--seed: not a count: $seed"

# The build's fsb, unless FSB names another.
fsb=${FSB:-$here/../build/fsb}
[ -x "$fsb" ] || fail "fsb not found at $fsb (build the project, or give its path in FSB)"
irace_home=$(Rscript -e 'cat(system.file(package = "irace"))' 2>/dev/null) || true
[ -n "$irace_home" ] && [ -x "$irace_home/bin/irace" ] ||
    fail "irace not found (install Debian's r-cran-irace)"
# fsb refuses an unknown program itself, naming the programs.
parameters=$("$fsb" parameters "$program" --format irace) || exit 2

mkdir -p "$work"
work=$(cd "$work" && pwd)
printf '%s\n' "$parameters" > "$work/$program.parameters.txt"
if [ -z "$instances" ]; then
    instances=$work/instances
    rm -rf "$instances"
    "$fsb" generate --size "$size" --seed 1000 --count "$count" --output-dir "$instances"
fi
[ -d "$instances" ] || fail "--instances: $instances is not a directory"
instances=$(cd "$instances" && pwd)

export FSB_TUNE_FSB=$fsb FSB_TUNE_PROGRAM=$program FSB_TUNE_TIME_LIMIT=$time_limit FSB_TUNE_LOG=$work/runs.log
: > "$FSB_TUNE_LOG"
if ! "$irace_home/bin/irace" --scenario "$here/scenario.txt" --parameter-file "$work/$program.parameters.txt" \
    --target-runner "$here/target_runner.sh" --train-instances-dir "$instances" --max-experiments "$budget" \
    --exec-dir "$work" --log-file "$work/irace.Rdata" --parallel "$parallel" --seed "$seed" > "$work/irace.log" 2>&1; then
    tail -n 20 "$work/irace.log" >&2
    fail "irace failed; its output is in $work/irace.log"
fi

# irace ends with the elite configurations as command lines, the best first:
#   # Best configurations as commandlines (first number is the configuration ID; same order as above):
#   12  --greedy-weight 0.4123 --population 5 --trials 3
best=$(sed -n '/Best configurations as commandlines/{n;p;q}' "$work/irace.log" | sed 's/^ *[0-9]* *//')
[ -n "$best" ] || fail "irace named no best configuration; its output is in $work/irace.log"
echo "$program $best"

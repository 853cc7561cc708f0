#!/usr/bin/env bash
# irace's target runner: one fsb solve of the program being tuned on one training instance, under
# the CPU-time limit of the tuning, with the seed and the parameters irace sends. Prints the total
# flowtime found (the cost irace minimises) and nothing else on stdout; appends one line to the
# tuning's log with what irace sent and the parameters the search ran with, so that a run can be
# checked against the configuration it was meant to evaluate.
#
# Called by irace as: target_runner.sh CONFIGURATION INSTANCE_ID SEED INSTANCE [--NAME VALUE ...]
# tune.sh sets FSB_TUNE_FSB (the fsb binary), FSB_TUNE_PROGRAM, FSB_TUNE_TIME_LIMIT (seconds of
# CPU time) and FSB_TUNE_LOG (the log file).
set -euo pipefail

if [ $# -lt 4 ]; then
    echo "target_runner.sh: expected CONFIGURATION INSTANCE_ID SEED INSTANCE [PARAMETERS], got $*" >&2
    exit 1
fi
configuration=$1
instance_id=$2
seed=$3
instance=$4
shift 4

# irace's seeds are below 2^31; fsb takes any 32-bit seed.
result=$("$FSB_TUNE_FSB" solve "$FSB_TUNE_PROGRAM" --instance-file "$instance" --seed "$seed" --clock cpu \
    --time-limit "$FSB_TUNE_TIME_LIMIT" --output-format json "$@")
flowtime=$(printf '%s\n' "$result" | sed -n 's/.*"flowtime":\([0-9]*\),.*/\1/p')
ran_with=$(printf '%s\n' "$result" | sed -n 's/.*"parameters":{\(.*\)}}$/\1/p')
if [ -z "$flowtime" ]; then
    echo "target_runner.sh: fsb solve printed no flowtime: $result" >&2
    exit 1
fi
# One write per line, so that runs in parallel never interleave inside a line.
printf 'configuration=%s instance=%s seed=%s sent=%s ran_with=%s flowtime=%s\n' \
    "$configuration" "$instance_id" "$seed" "$*" "$ran_with" "$flowtime" >> "$FSB_TUNE_LOG"
echo "$flowtime"

#!/usr/bin/env bash
# Tunes the parameters of one program with irace on training instances that are not the benchmark,
# tests the best setting found against the defaults on instances it was not tuned on, and prints it
# as a ready command line for the program.
#
#   tuning/tune.sh PROGRAM [--budget EXPERIMENTS] [--time-limit SECONDS] [--instances DIR]
#                  [--size NxM] [--count K] [--test-instances DIR] [--test-count K]
#                  [--test-seeds R] [--validate LIST] [--validate-time-factor F]
#                  [--parallel P] [--seed S] [--work-dir DIR]
#
# Without --instances, the training set is made with fsb generate: K instances of size NxM from
# Taillard's generator (default 20 of 50x10, time seeds 1000 on), none of them the benchmark's.
# Each run of the search is one fsb solve under SECONDS of CPU time (default 1), its cost the total
# flowtime it finds. The budget is irace's number of runs (default 2000); irace needs at least 96
# runs for three parameters and 180 for four. irace's progress (iteration, runs used, best setting
# so far) is shown on stderr.
# Then the tuned and the default setting run on the test set, R seeds each (default 3): the
# instances of --test-instances DIR, or (default) --test-count instances (default: as many as the
# training set) of size NxM from other time seeds (5000 on). tune.sh prints, per size class and over
# all, each setting's mean deviation from the best flowtime found on the instance in these runs, the
# runs each was lower in, and the Wilcoxon signed-rank p-value of the pairs (same instance and seed).
# --validate LIST runs both settings on the benchmark instances LIST (the programs' --instances,
# e.g. 0-29) under the CPU clock, F ms per job and machine (default: the tuning's, SECONDS over the
# training size), into VALIDATE/tuned.csv and VALIDATE/defaults.csv with their traces, and prints
# the report's command line that compares them.
# Everything is kept in the work directory (default tuning-PROGRAM): the instances, irace's
# parameter file PROGRAM.parameters.txt (fsb parameters PROGRAM --format irace), irace's log
# (irace.Rdata, irace.log), runs.log (one line per tuning run with the parameters irace sent and
# those the search ran with), test-runs.tsv and validate/. A bad option is one line, exit status 2,
# before anything runs.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
usage() {
    sed -n '2,30p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}
fail() {
    echo "tune.sh: $*" >&2
    exit 2
}
say() {
    echo "tune.sh: $*" >&2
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
test_instances=
test_count=
test_seeds=3
validate=
validate_factor=
parallel=$(nproc 2>/dev/null || echo 1)
seed=1
work=tuning-$program
while [ $# -gt 0 ]; do
    case "$1" in -h|--help) usage ;; esac
    [ $# -ge 2 ] || fail "$1 needs a value"
    case "$1" in
        --budget) budget=$2 ;;
        --time-limit) time_limit=$2 ;;
        --instances) instances=$2 ;;
        --size) size=$2 ;;
        --count) count=$2 ;;
        --test-instances) test_instances=$2 ;;
        --test-count) test_count=$2 ;;
        --test-seeds) test_seeds=$2 ;;
        --validate) validate=$2 ;;
        --validate-time-factor) validate_factor=$2 ;;
        --parallel) parallel=$2 ;;
        --seed) seed=$2 ;;
        --work-dir) work=$2 ;;
        *) fail "unknown option $1 (see --help)" ;;
    esac
    shift 2
done
test_count=${test_count:-$count}
positive_count='^[1-9][0-9]*$'
positive_number='^([0-9]+\.?[0-9]*|\.[0-9]+)$'
[[ "$budget" =~ $positive_count ]] || fail "--budget: not a count of runs above 0: $budget"
[[ "$time_limit" =~ $positive_number ]] && awk -v t="$time_limit" 'BEGIN { exit !(t > 0) }' ||
    fail "--time-limit: not a number of seconds above 0: $time_limit"
[[ "$size" =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || fail "--size: not JOBSxMACHINES, e.g. 50x10: $size"
[[ "$count" =~ $positive_count ]] || fail "--count: not a count above 0: $count"
[[ "$test_count" =~ $positive_count ]] || fail "--test-count: not a count above 0: $test_count"
[[ "$test_seeds" =~ $positive_count ]] || fail "--test-seeds: not a count above 0: $test_seeds"
[[ "$parallel" =~ $positive_count ]] || fail "--parallel: not a positive count: $parallel"
[[ "$seed" =~ ^[0-9]+$ ]] || fail "--seed: not a count: $seed"
[ -z "$instances" ] || [ -d "$instances" ] || fail "--instances: not a directory: $instances"
[ -z "$test_instances" ] || [ -d "$test_instances" ] || fail "--test-instances: not a directory: $test_instances"
[ -z "$validate" ] || [[ "$validate" =~ ^[0-9]+(-[0-9]+)?(,[0-9]+(-[0-9]+)?)*$ ]] ||
    fail "--validate: not a list of benchmark ids such as 0-29 or 0-9,40: $validate"
if [ -n "$validate_factor" ]; then
    [[ "$validate_factor" =~ $positive_number ]] && awk -v f="$validate_factor" 'BEGIN { exit !(f > 0) }' ||
        fail "--validate-time-factor: not a number of ms above 0: $validate_factor"
fi

# The build's fsb, unless FSB names another; the programs beside it.
fsb=${FSB:-$here/../build/fsb}
[ -x "$fsb" ] || fail "fsb not found at $fsb (build the project, or give its path in FSB)"
program_binary=$(dirname "$fsb")/$program
command -v Rscript > /dev/null || fail "Rscript not found (install Debian's r-cran-irace)"
irace_home=$(Rscript -e 'cat(system.file(package = "irace"))' 2>/dev/null) || true
[ -n "$irace_home" ] && [ -x "$irace_home/bin/irace" ] ||
    fail "irace not found (install Debian's r-cran-irace)"
# fsb refuses an unknown program itself, naming the programs.
parameters=$("$fsb" parameters "$program" --format irace) || exit 2
[ -x "$program_binary" ] || fail "$program not found at $program_binary (beside fsb)"
# The program reads every instance file of a directory before it runs anything, and says what is wrong.
for given in instances test_instances; do
    [ -z "${!given}" ] || "$program_binary" --instance-file "${!given}" --dry-run > /dev/null ||
        fail "--${given//_/-}: ${!given} holds a file that is not an instance (above)"
done

mkdir -p "$work"
work=$(cd "$work" && pwd)
printf '%s\n' "$parameters" > "$work/$program.parameters.txt"
if [ -z "$instances" ]; then
    instances=$work/instances
    rm -rf "$instances"
    "$fsb" generate --size "$size" --seed 1000 --count "$count" --output-dir "$instances"
fi
instances=$(cd "$instances" && pwd)
if [ -z "$test_instances" ]; then
    # Other time seeds than the training set's: instances the setting was not tuned on.
    test_instances=$work/test-instances
    rm -rf "$test_instances"
    "$fsb" generate --size "$size" --seed 5000 --count "$test_count" --output-dir "$test_instances"
fi
test_instances=$(cd "$test_instances" && pwd)

export FSB_TUNE_FSB=$fsb FSB_TUNE_PROGRAM=$program FSB_TUNE_TIME_LIMIT=$time_limit FSB_TUNE_LOG=$work/runs.log
: > "$FSB_TUNE_LOG"
say "tuning $program with irace: $budget runs of $time_limit s CPU time on $(ls "$instances" | wc -l) training" \
    "instances, $parallel in parallel (log: $work/irace.log)"
# irace's log to its file, and as it comes its iterations and best setting so far to stderr.
set +e
"$irace_home/bin/irace" --scenario "$here/scenario.txt" --parameter-file "$work/$program.parameters.txt" \
    --target-runner "$here/target_runner.sh" --train-instances-dir "$instances" --max-experiments "$budget" \
    --exec-dir "$work" --log-file "$work/irace.Rdata" --parallel "$parallel" --seed "$seed" 2>&1 |
    tee "$work/irace.log" | awk -v budget="$budget" '
        /: Iteration [0-9]+ of [0-9]+/ { iteration = $(NF - 2) " of " $NF }
        /^# experimentsUsedSoFar:/ { before = $NF }
        # The race table: |x| instance| alive| best| mean best| runs of this race so far| ...
        /^\|.\| *[0-9]+\|/ { split($0, cells, "|"); used = before + cells[7] }
        /^Best-so-far configuration:/ { best = $3; mean = $NF }
        /^Description of the best-so-far configuration:/ { getline names; getline values; split(names, n); split(values, v)
            setting = ""
            for (k = 2; k < length(n); ++k) { name = n[k]; gsub(/_/, "-", name); setting = setting " " name "=" v[k + 1] }
            printf "tune.sh: iteration %s, %s of %d runs used, best so far: configuration %s (mean flowtime %.1f):%s\n",
                iteration, used, budget, best, mean, setting > "/dev/stderr"
            fflush("/dev/stderr") }'
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
    tail -n 20 "$work/irace.log" >&2
    fail "irace failed; its output is in $work/irace.log"
fi

# irace ends with the elite configurations as command lines, the best first:
#   # Best configurations as commandlines (first number is the configuration ID; same order as above):
#   12  --greedy-weight 0.4123 --population 5 --trials 3
best=$(sed -n '/Best configurations as commandlines/{n;p;q}' "$work/irace.log" | sed 's/^ *[0-9]* *//')
[ -n "$best" ] || fail "irace named no best configuration; its output is in $work/irace.log"
read -r -a tuned <<< "$best"

# The test: both settings on every test instance with seeds 1 to R, runs in parallel. A line per
# run: setting, instance, size, seed, flowtime.
say "testing the tuned setting against the defaults on $(ls "$test_instances" | wc -l) test instances," \
    "$test_seeds seeds each"
export FSB_TUNE_TUNED="${tuned[*]}"
for file in "$test_instances"/*; do
    [ -f "$file" ] || continue
    for ((s = 1; s <= test_seeds; ++s)); do
        printf '%s\0%s\0' "$file" "$s"
    done
done | xargs -0 -n 2 -P "$parallel" bash -c '
    file=$1 seed=$2
    for setting in tuned default; do
        options=()
        [ "$setting" = default ] || read -r -a options <<< "$FSB_TUNE_TUNED"
        result=$("$FSB_TUNE_FSB" solve "$FSB_TUNE_PROGRAM" --instance-file "$file" --seed "$seed" --clock cpu \
            --time-limit "$FSB_TUNE_TIME_LIMIT" --output-format json "${options[@]}") || exit 255
        name=$(printf "%s\n" "$result" | sed -n "s/.*\"instance\":\"\([^\"]*\)\".*/\1/p")
        flowtime=$(printf "%s\n" "$result" | sed -n "s/.*\"flowtime\":\([0-9]*\),.*/\1/p")
        jobs=$(printf "%s\n" "$result" | sed -n "s/.*\"sequence\":\[\([^]]*\)\].*/\1/p" | tr "," "\n" | wc -l)
        # The machines, from the schedule of any sequence: one row per operation.
        operations=$("$FSB_TUNE_FSB" evaluate --instance-file "$file" --permutation "$(seq -s " " 0 $((jobs - 1)))" \
            --schedule | tail -n +3 | wc -l)
        printf "%s\t%s\t%dx%d\t%s\t%s\n" "$setting" "$name" "$jobs" $((operations / jobs)) "$seed" "$flowtime"
    done
' _ > "$work/test-runs.tsv" || fail "a test run failed; the runs so far are in $work/test-runs.tsv"
Rscript "$here/compare_settings.R" "$work/test-runs.tsv" ||
    fail "the comparison on the test set failed; the runs are in $work/test-runs.tsv"

if [ -n "$validate" ]; then
    if [ -z "$validate_factor" ]; then
        validate_factor=$(awk -v t="$time_limit" -v s="$size" 'BEGIN { split(s, d, "x"); printf "%.6g", t * 1000 / (d[1] * d[2]) }')
    fi
    out=$work/validate
    mkdir -p "$out"
    rm -f "$out"/tuned.csv "$out"/defaults.csv "$out"/tuned-trace.csv "$out"/defaults-trace.csv
    say "validating on benchmark instances $validate: both settings, --time-factor $validate_factor --clock cpu"
    for setting in tuned defaults; do
        options=()
        [ "$setting" = defaults ] || options=("${tuned[@]}")
        "$program_binary" --instances "$validate" --clock cpu --time-factor "$validate_factor" --jobs "$parallel" \
            "${options[@]}" --results "$out/$setting.csv" --trace "$out/$setting-trace.csv" \
            --output-dir "$out/$setting" > "$out/$setting.log" ||
            fail "the validation run of the $setting setting failed; see $out/$setting.log"
    done
    labels=()
    for ((k = 0; k + 1 < ${#tuned[@]}; k += 2)); do labels+=("${tuned[k]#--}=${tuned[k + 1]}"); done
    label=$(IFS=';'; echo "${labels[*]}")
    say "compare them with: report/report.py $out/defaults.csv $out/tuned.csv --traces $out/defaults-trace.csv" \
        "$out/tuned-trace.csv --label '$program;$label=$program tuned' --output-dir $out/report"
fi
echo "$program $best"

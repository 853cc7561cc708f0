#!/usr/bin/env bash
# The tuning end to end, as CTest runs it: tune.sh on a small generated training set with a budget
# of seconds; the parameter file irace was given is the one fsb parameters writes, and every run
# irace asked for sent the options of that file and ran with the parameters irace sent (runs.log
# holds both); irace's progress is shown; the tuned and the default setting are compared on a
# held-out test set of two sizes; the validation's results files are read by the report; the
# command line tune.sh prints runs. Bad options are refused before irace starts.
#
#   tuning/tune_test.sh PROGRAM BUILD_DIR WORK_DIR
set -euo pipefail

program=$1
build=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"

# Each refused in one line with exit status 2, before anything is made.
for bad in "--time-limit -1" "--time-limit 0" "--budget 0" "--size 20" "--test-seeds x" "--test-instances $work/none" \
    "--validate 0-" "--validate-time-factor -2"; do
    status=0
    # shellcheck disable=SC2086  # the words of the case
    FSB="$build/fsb" "$here/tune.sh" "$program" $bad --work-dir "$work/refused" 2> "$work/refused.err" || status=$?
    [ "$status" -eq 2 ] && [ "$(wc -l < "$work/refused.err")" -eq 1 ] && grep -q "^tune.sh: --" "$work/refused.err" &&
        [ ! -e "$work/refused" ] ||
        { echo "FAIL: $bad: exit $status, $(cat "$work/refused.err")" >&2; exit 1; }
done
echo "bad options are refused before irace starts"

# A held-out test set of two sizes, from other seeds than the training set.
"$build/fsb" generate --size 20x5 --seed 3000 --count 2 --output-dir "$work/test" > /dev/null
"$build/fsb" generate --size 10x5 --seed 3000 --count 2 --output-dir "$work/test" > /dev/null
# irace's least budget for four parameters; runs of about 0.01 s of CPU time on 20 x 5 instances.
FSB="$build/fsb" "$here/tune.sh" "$program" --budget 180 --time-limit 0.01 --size 20x5 --count 6 \
    --test-instances "$work/test" --test-seeds 2 --validate 0 --parallel 2 --work-dir "$work/tune" \
    > "$work/tune.out" 2> "$work/tune.err"
cat "$work/tune.out"
best=$(tail -n 1 "$work/tune.out")
echo "tune.sh printed: $best"
grep -q "^tune.sh: iteration 1 of [0-9]*, [0-9]* of 180 runs used, best so far: configuration [0-9]* " "$work/tune.err" ||
    { echo "FAIL: no progress on stderr: $(cat "$work/tune.err")" >&2; exit 1; }
# The comparison: a line per size class (instances, pairs of 2 seeds), then all.
for row in "20x5 +2 +4 " "10x5 +2 +4 " "all +4 +8 "; do
    grep -Eq "^$row" "$work/tune.out" || { echo "FAIL: no comparison line '$row'" >&2; exit 1; }
done
echo "the tuned and the default setting are compared on the test set"
/usr/bin/python3 "$here/../report/report.py" "$work/tune/validate/defaults.csv" "$work/tune/validate/tuned.csv" \
    --traces "$work/tune/validate/defaults-trace.csv" "$work/tune/validate/tuned-trace.csv" \
    --output-dir "$work/report" > /dev/null
echo "the report reads the validation's results and traces"
case "$best" in
    "$program --"*) ;;
    *) echo "FAIL: not a command line of $program: $best" >&2; exit 1 ;;
esac

given=$work/tune/$program.parameters.txt
"$build/fsb" parameters "$program" --format irace | cmp - "$given" ||
    { echo "FAIL: irace was given $given, not the file of fsb parameters $program --format irace" >&2; exit 1; }
# Every run sends each option of the file (irace's parameters here have no conditions).
options=$(sed -n 's/^[a-z_]* *"\(--[a-z-]*\) ".*/\1/p' "$given" | sort | tr '\n' ' ')
sed 's/.* sent=//; s/ ran_with=.*//' "$work/tune/runs.log" | while read -r line; do
    sent=$(printf '%s\n' $line | grep -- '^--' | sort | tr '\n' ' ')
    [ "$sent" = "$options" ] || { echo "FAIL: irace sent $sent, the file has $options" >&2; exit 1; }
done
echo "irace was given fsb's parameter file and sent its options: $options"

runs=$(wc -l < "$work/tune/runs.log")
[ "$runs" -gt 0 ] || { echo "FAIL: the target runner logged no run" >&2; exit 1; }
# sent=--a 1 --b 2.5 ... against ran_with="a":1,"b":2.5: the same names, the same numbers.
awk '
    {
        sent = $0; sub(/.* sent=/, "", sent); sub(/ ran_with=.*/, "", sent)
        ran = $0; sub(/.* ran_with=/, "", ran); sub(/ flowtime=.*/, "", ran)
        n = split(sent, words, " ")
        delete given
        for (i = 1; i < n; i += 2) { name = words[i]; sub(/^--/, "", name); given[name] = words[i + 1] + 0 }
        m = split(ran, pairs, ",")
        for (j = 1; j <= m; j++) {
            split(pairs[j], kv, ":"); name = kv[1]; gsub(/"/, "", name)
            if ((name in given) && given[name] != kv[2] + 0) {
                print "FAIL: line " NR ": irace sent " name " " given[name] " but the search ran with " kv[2] > "/dev/stderr"
                bad = 1
            }
            delete given[name]
        }
        for (name in given) { print "FAIL: line " NR ": irace sent " name ", which the search did not take" > "/dev/stderr"; bad = 1 }
    }
    END { exit bad }
' "$work/tune/runs.log"
echo "$runs runs, each with the parameters irace sent"

# The printed setting is a command line the program takes.
read -r -a words <<< "$best"
"$build/$program" "${words[@]:1}" --instances 0 --replications 1 --iterations 1 --output-dir "$work/check" > /dev/null
echo "the printed command runs"

#!/usr/bin/env bash
# The tuning end to end, as CTest runs it: tune.sh on a small generated training set with a budget
# of seconds; the parameter file irace was given is the one fsb parameters writes, and every run
# irace asked for sent the options of that file and ran with the parameters irace sent (runs.log
# holds both); the command line tune.sh prints runs.
#
#   tuning/tune_test.sh PROGRAM BUILD_DIR WORK_DIR
set -euo pipefail

program=$1
build=$2
work=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"

# irace's least budget for four parameters; runs of about 0.01 s of CPU time on 20 x 5 instances.
best=$(FSB="$build/fsb" "$here/tune.sh" "$program" --budget 180 --time-limit 0.01 --size 20x5 --count 6 \
    --parallel 2 --work-dir "$work/tune")
echo "tune.sh printed: $best"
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

#!/bin/bash
# Submits a whole experiment to SLURM as K balanced shares (one array job)
# and a merge job that summarizes their rows into the files of one run.
#
#   cluster/slurm_submit.sh PROGRAM --shares K --output-dir DIR [--partition P]
#       [--slurm-time H:MM:SS] [--cpus-per-task C] [--threads T] [--signal-ahead S]
#       [--traces] -- [program options]
#
# A task runs C / T replications side by side (--jobs), each with T threads
# in its local searches (--threads; C a multiple of T, default T = 1).
#
# Array task I runs share I of K with --results DIR/rows/share-I.csv
# --resume, so a task that is requeued or submitted again runs only what its
# file lacks. Its result files and console go to DIR/shares/I, its log to
# DIR/logs. SLURM sends SIGTERM S seconds (default 300) before the time
# limit; the program stops cleanly (exit 143) and a task that added rows
# before it requeues itself, since SLURM requeues only on preemption and
# node failure (--requeue). The merge job runs after the array whatever its
# outcome and writes DIR/merged, or names the shares and pairs that are
# missing (DIR/logs/merge.out). Prints the job ids and returns.
#
# Running the same command again continues a run that lost shares.

set -euo pipefail

usage() {
    sed -n '4,7p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

fail() {
    echo "slurm_submit.sh: $*" >&2
    exit 2
}

[ $# -ge 1 ] || usage
case "$1" in -h | --help) sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;; esac
program=$1
shift
program_path=$(command -v -- "$program" || true)
[ -n "$program_path" ] && [ -x "$program_path" ] || fail "$program: no such executable"
program_path=$(realpath -- "$program_path")
program_name=$(basename -- "$program_path")

shares="" output_dir="" partition="" slurm_time="" cpus=1 threads=1 signal_ahead=300 traces=no
while [ $# -gt 0 ]; do
    case "$1" in
        --shares) shares=${2-}; shift 2 || usage ;;
        --output-dir) output_dir=${2-}; shift 2 || usage ;;
        --partition) partition=${2-}; shift 2 || usage ;;
        --slurm-time) slurm_time=${2-}; shift 2 || usage ;;
        --cpus-per-task) cpus=${2-}; shift 2 || usage ;;
        --threads) threads=${2-}; shift 2 || usage ;;
        --signal-ahead) signal_ahead=${2-}; shift 2 || usage ;;
        --traces) traces=yes; shift ;;
        --) shift; break ;;
        *) fail "unknown option $1 (the program's options go after --)" ;;
    esac
done
program_options=("$@")

[[ "$shares" =~ ^[1-9][0-9]*$ ]] || fail "--shares: expected a positive whole number, not '$shares'"
[ -n "$output_dir" ] || fail "--output-dir is needed"
[[ "$cpus" =~ ^[1-9][0-9]*$ ]] || fail "--cpus-per-task: expected a positive whole number, not '$cpus'"
[[ "$threads" =~ ^[1-9][0-9]*$ ]] || fail "--threads: expected a positive whole number, not '$threads'"
[ $((cpus % threads)) -eq 0 ] || fail "--cpus-per-task $cpus is not a multiple of --threads $threads"
[[ "$signal_ahead" =~ ^[0-9]+$ ]] || fail "--signal-ahead: expected seconds, not '$signal_ahead'"
if [ -n "$slurm_time" ] && ! [[ "$slurm_time" =~ ^([0-9]+-)?[0-9]+(:[0-5][0-9]){0,2}$ ]]; then
    fail "--slurm-time: expected H:MM:SS (or D-H:MM:SS), not '$slurm_time'"
fi

# The script sets these itself, per share.
has_clock=no has_jobs=no
for word in "${program_options[@]}"; do
    case "$word" in
        --results | --results=* | --resume | --share | --share=* | --output-dir | --output-dir=* | --summarize | \
            --summarize=* | --trace | --trace=* | --dry-run)
            fail "${word%%=*} is set by the script for every share; leave it out of the program options" ;;
        --clock | --clock=*) has_clock=yes ;;
        --jobs | --jobs=*) has_jobs=yes ;;
        --threads | --threads=*)
            fail "--threads goes before --: the script takes it into account for the replications side by side" ;;
    esac
done
# A node's cores may be shared with other jobs: CPU time is what a share
# gets of them, so it is the fair budget unless the options name a clock.
[ "$has_clock" = yes ] || program_options+=(--clock cpu)
# A share runs as many replications side by side as it has cores for, T
# cores each.
side_by_side=$((cpus / threads))
if [ "$side_by_side" -gt 1 ] && [ "$has_jobs" = no ]; then program_options+=(--jobs "$side_by_side"); fi
if [ "$threads" -gt 1 ]; then program_options+=(--threads "$threads"); fi

# The options a summary takes: the run's instances and replications.
summary_options=()
set -- "${program_options[@]}"
while [ $# -gt 0 ]; do
    case "$1" in
        --instances | --references | --replications | --format)
            summary_options+=("$1" "${2-}"); shift; [ $# -gt 0 ] && shift ;;
        --instances=* | --references=* | --replications=* | --format=* | --instance-file=*)
            summary_options+=("$1"); shift ;;
        --instance-file)
            summary_options+=("$1"); shift
            while [ $# -gt 0 ] && [[ "$1" != --* ]]; do summary_options+=("$1"); shift; done ;;
        --progress | --plain-evaluation) shift ;;
        --*) shift; [ $# -gt 0 ] && [[ "$1" != --* ]] && shift ;;
        *) shift ;;
    esac
done

# The options checked and the plan shown before anything is made or submitted.
plan=$("$program_path" "${program_options[@]}" --share "1/$shares" --dry-run) ||
    fail "the program refused its options (see above); nothing was submitted"
mkdir -p -- "$output_dir"
output_dir=$(realpath -- "$output_dir")
mkdir -p -- "$output_dir/rows" "$output_dir/shares" "$output_dir/logs"
printf '%s\n' "$plan" > "$output_dir/plan.txt"
sed -n "1,$((shares + 1))p" "$output_dir/plan.txt"

quoted() { if [ $# -gt 0 ]; then printf ' %q' "$@"; fi; }

# Array task: runs its share, forwards SLURM's SIGTERM to the program and
# requeues itself when that signal stopped a share that made progress.
cat > "$output_dir/share_task.sh" <<EOF
#!/bin/bash
set -u
share=\$SLURM_ARRAY_TASK_ID
rows=$(printf %q "$output_dir")/rows/share-\$share.csv
mkdir -p $(printf %q "$output_dir")/shares/\$share
count_rows() { if [ -f "\$rows" ]; then wc -l < "\$rows"; else echo 0; fi; }
before=\$(count_rows)
traces=()
[ $traces = yes ] && traces=(--trace $(printf %q "$output_dir")/rows/trace-\$share.csv)
$(quoted "$program_path" "${program_options[@]}") --share "\$share/$shares" --results "\$rows" --resume \\
    "\${traces[@]}" --output-dir $(printf %q "$output_dir")/shares/\$share \\
    >> $(printf %q "$output_dir")/shares/\$share/console.txt &
program=\$!
trap 'kill -TERM \$program 2>/dev/null' TERM
wait \$program
status=\$?
while kill -0 \$program 2>/dev/null; do wait \$program; status=\$?; done
if [ \$status -eq 143 ]; then
    if [ "\$(count_rows)" -gt "\$before" ]; then
        echo "share \$share: stopped by SIGTERM after adding rows; requeued to run the rest"
        scontrol requeue "\$SLURM_JOB_ID"
        exit 0
    fi
    echo "share \$share: stopped by SIGTERM before it finished a replication; give a longer --slurm-time" >&2
fi
exit \$status
EOF

# Merge job: the shares' rows summarized with the run's instances and
# replications, so that a pair no row holds is named, not silently absent.
cat > "$output_dir/merge.sh" <<EOF
#!/bin/bash
set -u
files=()
lost=()
for share in \$(seq 1 $shares); do
    file=$(printf %q "$output_dir")/rows/share-\$share.csv
    if [ -s "\$file" ]; then files+=("\$file"); else lost+=("\$share"); fi
done
[ \${#lost[@]} -eq 0 ] || echo "merge: shares without rows: \${lost[*]}" >&2
if [ \${#files[@]} -eq 0 ]; then
    echo "merge: no share wrote a row; nothing merged" >&2
    exit 1
fi
# Written whole into a fresh directory, then put in place of an earlier
# merge: the result files are appended to, never truncated.
rm -rf $(printf %q "$output_dir")/merged.partial
$(quoted "$program_path") --summarize "\${files[@]}" $(quoted "${summary_options[@]}") \\
    --output-dir $(printf %q "$output_dir")/merged.partial
status=\$?
if [ \$status -ne 0 ]; then
    echo "merge: incomplete; submit the same command again to run what is missing" >&2
    exit \$status
fi
rm -rf $(printf %q "$output_dir")/merged
mv $(printf %q "$output_dir")/merged.partial $(printf %q "$output_dir")/merged
echo "merge: the files of the whole run are in $(printf %q "$output_dir")/merged"
EOF
chmod +x "$output_dir/share_task.sh" "$output_dir/merge.sh"

slurm_options=()
[ -n "$partition" ] && slurm_options+=(--partition "$partition")
[ -n "$slurm_time" ] && slurm_options+=(--time "$slurm_time")

array_id=$(sbatch --parsable "${slurm_options[@]}" --job-name "$program_name-shares" --array "1-$shares" \
    --cpus-per-task "$cpus" --requeue --open-mode append --signal "B:TERM@$signal_ahead" \
    --output "$output_dir/logs/share-%a.out" "$output_dir/share_task.sh")
array_id=${array_id%%;*}
merge_id=$(sbatch --parsable "${slurm_options[@]}" --job-name "$program_name-merge" \
    --dependency "afterany:$array_id" --kill-on-invalid-dep yes --open-mode append \
    --output "$output_dir/logs/merge.out" "$output_dir/merge.sh")
merge_id=${merge_id%%;*}
echo "submitted: array job $array_id ($shares shares), merge job $merge_id; results in $output_dir/merged"

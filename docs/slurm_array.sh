#!/usr/bin/env bash
# One group of ten instances per SLURM array task, each with its own results
# file; summarize the files afterwards with --summarize.
#
#   sbatch --array=0-14 docs/slurm_array.sh tosken      (or varnel)
#   ./build/tosken --summarize rows/tosken-*.csv --output-dir merged
#
# Run from the project directory after building. A group's wall-clock budget
# is 10 instances x 5 replications x machines x jobs x 100 ms: from about
# 8 minutes (20 x 5) to about 14 hours (500 x 20), hence the time limit.
#SBATCH --job-name=fsb-experiment
#SBATCH --cpus-per-task=1
#SBATCH --time=16:00:00
#SBATCH --output=slurm-%A_%a.out
set -euo pipefail

program=${1:?usage: sbatch --array=0-14 docs/slurm_array.sh varnel|tosken}
case "$program" in
    varnel | tosken) ;;
    *) echo "usage: sbatch --array=0-14 docs/slurm_array.sh varnel|tosken" >&2; exit 2 ;;
esac
group=${SLURM_ARRAY_TASK_ID:?run this as a SLURM array task}
first=$((group * 10))
last=$((first + 9))

mkdir -p rows "slices/${program}-${group}"
# --results rows are written the moment each replication ends, so a task
# that is cut off keeps what it finished; rerun only what is missing.
exec "./build/${program}" --instances "${first}-${last}" \
    --results "rows/${program}-${group}.csv" \
    --output-dir "slices/${program}-${group}"

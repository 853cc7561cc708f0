#!/bin/bash
# pip install of a fresh clone into a virtual environment (Debian's
# interpreter, its packages visible, nothing downloaded), then the installed
# commands (fsb, the programs, fsb-report) run from the environment's bin
# and the package's tests run against the installed fsb, all from outside
# the source tree.
#
#   python/install_test.sh PYTHON SOURCE_DIR WORK_DIR PROGRAM_DIR
set -euo pipefail

python=$1
source_dir=$2
work=$3
program_dir=$(realpath -- "$4")

# Skipped (77) where the interpreter cannot build or hold a package offline.
# The package's dependencies come from the interpreter's own packages.
if ! "$python" -c "import skbuild, ensurepip, tqdm" 2>/dev/null; then
    echo "python_install: skipped: $python lacks scikit-build, venv or tqdm (Debian's python3-skbuild," \
        "python3-venv, python3-tqdm)"
    exit 77
fi

rm -rf -- "$work"
mkdir -p -- "$work"
work=$(realpath -- "$work")
git clone --quiet -- "$source_dir" "$work/clone"
"$python" -m venv --system-site-packages "$work/venv"
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)} \
    "$work/venv/bin/pip" install --quiet --no-build-isolation --no-index "$work/clone"

cd "$work"
unset PYTHONPATH
"$work/venv/bin/python" - "$work/venv" <<'PY'
import pathlib, sys
import fsb
installed = pathlib.Path(fsb.__file__).resolve()
assert pathlib.Path(sys.argv[1]).resolve() in installed.parents, f"fsb imported from {installed}"
print("installed fsb", fsb.__version__, "at", installed.parent)
PY
# The commands as a pip user finds them: on the environment's PATH, nothing
# of the clone or the build tree visible. Every program of the table, from
# the clone's CMakeLists.txt.
PATH=$work/venv/bin:$PATH
programs=$(sed -n 's/^set(FSB_PROGRAMS \(.*\))$/\1/p' "$work/clone/CMakeLists.txt")
[ -n "$programs" ] || { echo "python_install: no FSB_PROGRAMS in CMakeLists.txt"; exit 1; }
for command in fsb $programs fsb-report; do
    where=$(command -v "$command") || { echo "python_install: $command is not installed"; exit 1; }
    [ "$(dirname -- "$where")" = "$work/venv/bin" ] || { echo "python_install: $command is $where"; exit 1; }
done
# Outputs are taken whole before they are searched: grep -q stopping at the
# first match would leave a writer to die of SIGPIPE.
version=$(fsb --version)
grep -qx "fsb [0-9.]*" <<<"$version"
for program in $programs; do
    usage=$($program --help)
    grep -q -- "--iterations" <<<"$usage"
done
run=$work/run
mkdir -p -- "$run"
(
    cd "$run"
    for program in $programs; do
        $program --instances 0 --replications 1 --iterations 1 --output-dir "tmp-$program" \
            --results rows.csv --trace trace.csv > "$program.console"
        [ -s "tmp-$program/Permutation.txt" ]
    done
    fsb-report rows.csv --traces trace.csv --output-dir report > report.log
    grep -q "fsb-report: wrote report/report.html" report.log
    for program in $programs; do grep -q "$program" report/tables.md; done
    usage=$(python -m fsb.report --help)
    grep -q "^usage: python -m fsb.report" <<<"$usage"
)
echo "installed commands: fsb $programs fsb-report, python -m fsb.report"

FSB_PROGRAM_DIR=$program_dir FSB_EXAMPLE=$work/clone/python/example.py MPLBACKEND=Agg \
    "$work/venv/bin/python" -m pytest -q -p no:cacheprovider "$work/clone/python/tests"

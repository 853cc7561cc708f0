#!/bin/bash
# pip install of a fresh clone into a virtual environment (Debian's
# interpreter, its packages visible, nothing downloaded), then the package's
# tests run against the installed fsb from outside the source tree.
#
#   python/install_test.sh PYTHON SOURCE_DIR WORK_DIR PROGRAM_DIR
set -euo pipefail

python=$1
source_dir=$2
work=$3
program_dir=$(realpath -- "$4")

# Skipped (77) where the interpreter cannot build or hold a package offline.
if ! "$python" -c "import skbuild, ensurepip" 2>/dev/null; then
    echo "python_install: skipped: $python lacks scikit-build or venv (Debian's python3-skbuild, python3-venv)"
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
FSB_PROGRAM_DIR=$program_dir FSB_EXAMPLE=$work/clone/python/example.py MPLBACKEND=Agg \
    "$work/venv/bin/python" -m pytest -q -p no:cacheprovider "$work/clone/python/tests"

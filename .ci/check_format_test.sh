#!/usr/bin/env bash
# The formatting check on a small git tree with the repository's settings: a
# C++ file clang-format would change, a Python file black would change and
# one flake8 faults are each named with the command that fixes them (a new
# file before it is added too), files that are fine or that git ignores are
# not, and once the printed fixes are applied the check passes. Exit status
# 77 (skipped) without the tools.
#
#   .ci/check_format_test.sh SCRATCH_DIR
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
scratch=$1
for tool in clang-format black flake8 git; do
    command -v "$tool" >/dev/null 2>&1 || { echo "no $tool: skipped"; exit 77; }
done

rm -rf "$scratch"
mkdir -p "$scratch/src" "$scratch/python" "$scratch/report"
cd "$scratch"
cp "$source_dir/.clang-format" "$source_dir/pyproject.toml" "$source_dir/.flake8" .
printf 'int  main( ){return 0;}\n' >src/bad.cpp
printf '#pragma once\n\nint answer();\n' >src/good.hpp
printf 'values = [1,2]\n' >python/unformatted.py
printf 'import os\n' >report/unused.py
printf 'values = [1,2]\n' >python/ignored.py
printf 'int  f( );\n' >src/new.hpp
printf 'ignored.py\n' >.gitignore
git init -q .
git add .clang-format pyproject.toml .flake8 src/bad.cpp src/good.hpp python/unformatted.py report/unused.py

fail() {
    echo "FAIL: $1" >&2
    echo "--- output:" >&2
    cat output.txt >&2
    exit 1
}
status=0
"$source_dir/.ci/check_format" . >output.txt 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
for expected in "  src/bad.cpp" "  src/new.hpp" "  fix: clang-format -i src/bad.cpp src/new.hpp" "  python/unformatted.py" \
    "  fix: black python/unformatted.py" "  report/unused.py:1:1: F401 'os' imported but unused"; do
    grep -qxF -- "$expected" output.txt || fail "no line '$expected'"
done
for absent in good.hpp ignored.py; do
    if grep -qF "$absent" output.txt; then fail "$absent is named"; fi
done

clang-format -i src/bad.cpp src/new.hpp
black -q python/unformatted.py
printf '"""Nothing to import."""\n' >report/unused.py
"$source_dir/.ci/check_format" . >output.txt 2>&1 || fail "still failing after the fixes"
grep -qxF "check_format: 3 C++ and 2 Python files formatted and lint-free" output.txt || fail "no summary line"
echo "check_format: faults named with their fixes, passes once fixed"

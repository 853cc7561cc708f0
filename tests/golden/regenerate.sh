#!/usr/bin/env bash
# Writes the golden runs anew: for every program folder here and every
# NAME.arguments in it, runs the program of BUILD_DIR with those arguments
# into an empty directory, exactly as the golden test does (its command line
# through sh, --output-dir appended), and writes its console to NAME.console
# and its Permutation.txt to NAME.permutation.
#
# Only for a deliberate change of a search's trajectories, the reason told
# in its commit; never to make a failing refactoring pass: a change that
# should leave the trajectories alone must leave these files as they are.
#
#   tests/golden/regenerate.sh BUILD_DIR [OUTPUT_DIR]
#
# OUTPUT_DIR (default: this folder) receives PROGRAM/NAME.console and
# PROGRAM/NAME.permutation, and a copy of NAME.arguments when it is another
# folder, so that it can be compared with this one whole.
set -euo pipefail
shopt -s nullglob

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: tests/golden/regenerate.sh BUILD_DIR [OUTPUT_DIR]" >&2
    exit 2
fi
golden=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
output=${2:-$golden}
mkdir -p "$output"
output=$(cd "$output" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

written=0
for folder in "$golden"/*/; do
    program=$(basename "$folder")
    binary="$build/$program"
    if [ ! -x "$binary" ]; then
        echo "regenerate.sh: no program $binary for tests/golden/$program" >&2
        exit 1
    fi
    mkdir -p "$output/$program"
    for arguments_file in "$folder"*.arguments; do
        name=$(basename "$arguments_file" .arguments)
        # The test pastes the file's bytes into a command line: a line break
        # there would end the command before its --output-dir.
        if [ "$(tr -cd '\n' <"$arguments_file" | wc -c)" -ne 0 ]; then
            echo "regenerate.sh: $program/$name.arguments must be one line without a line break" >&2
            exit 1
        fi
        arguments=$(<"$arguments_file")
        run="$scratch/$program-$name"
        mkdir "$run"
        if ! sh -c "\"$binary\" $arguments --output-dir \"$run\"" >"$run.console" 2>"$run.stderr"; then
            echo "regenerate.sh: $program $arguments failed:" >&2
            cat "$run.stderr" >&2
            exit 1
        fi
        if [ -e "$run/error.txt" ]; then
            echo "regenerate.sh: $program $arguments wrote error.txt (a replication failed its check):" >&2
            cat "$run/error.txt" >&2
            exit 1
        fi
        cp "$run.console" "$output/$program/$name.console"
        cp "$run/Permutation.txt" "$output/$program/$name.permutation"
        [ "$output" = "$golden" ] || cp "$arguments_file" "$output/$program/$name.arguments"
        written=$((written + 1))
    done
done
echo "regenerate.sh: $written golden runs written to $output"

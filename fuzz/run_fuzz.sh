#!/bin/sh
# Builds the instance file fuzz target with clang++ in its own build
# directory and runs it for a bounded time over a seed corpus copied from the
# reader's test files. Exits non-zero on any crash, hang (an input that takes
# longer than the timeout), leak, memory blow-up or sanitizer report; the
# input that caused it is left in the build directory's fuzz-artifacts/.
#
# Usage: fuzz/run_fuzz.sh [SECONDS]      (default 60)
# FSB_FUZZ_BUILD_DIR overrides the build directory (default build-fuzz).
set -eu

seconds=${1:-60}
case $seconds in
  '' | *[!0-9]* | 0) echo "usage: $0 [seconds, at least 1]" >&2; exit 2 ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FSB_FUZZ_BUILD_DIR:-$root/build-fuzz}
seeds=$root/tests/fixtures/instance_files

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DFSB_FUZZ=ON -DFSB_WERROR=ON \
  -DFSB_BENCHMARKS=OFF -DFSB_PYTHON=OFF >/dev/null
cmake --build "$build" --target instance_file_fuzz -j2

# A fresh corpus each run: what a run finds stays out of the next one, so that
# every run starts from the same seeds.
corpus=$build/fuzz-corpus
artifacts=$build/fuzz-artifacts
rm -rf "$corpus" "$artifacts"
mkdir -p "$corpus" "$artifacts"
(cd "$seeds" && find . -type f ! -name .gitattributes) | while IFS= read -r file; do
  cp "$seeds/$file" "$corpus/$(printf '%s' "${file#./}" | tr / _)"
done

ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
exec "$build/fuzz/instance_file_fuzz" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
  -dict="$root/fuzz/instance_file.dict" -artifact_prefix="$artifacts/" \
  -print_final_stats=1 "$corpus"

"""Times one visit kernel of fsb.Evaluator, called from Python, against the C++
search's own visit (evaluation_bench's referenced_insertion_visit and
referenced_swap_visit, fast form) at 100 x 20 and 500 x 20.

Both visit every position of the instance's multi-start sequence (tosken's
weight) in turn with the sequence's value as bound, tosken's insertion
visit leaving out the job's own position.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_kernels.py build/bench/evaluation_bench
"""

import argparse
import json
import pathlib
import subprocess
import sys
import tempfile
import time

import numpy as np

import fsb

SIZES = {"100x20": 80, "500x20": 110}


def python_visit_us(evaluator, sequence, kind, seconds):
    """Microseconds per call of the visit kernel over the positions in turn, the best of five runs."""
    value = evaluator.flowtime(sequence)
    n = len(sequence)
    if kind == "insertion":

        def visit(p):
            return evaluator.insertion_visit(sequence, p, value, (p,))

    else:

        def visit(p):
            return evaluator.exchange_visit(sequence, p, value)

    calls = max(n, 1)
    while True:  # enough calls for the time asked, a whole number of rounds
        start = time.perf_counter()
        for i in range(calls):
            visit(i % n)
        elapsed = time.perf_counter() - start
        if elapsed >= seconds / 5:
            break
        calls *= 2
    runs = []
    for _ in range(5):
        start = time.perf_counter()
        for i in range(calls):
            visit(i % n)
        runs.append((time.perf_counter() - start) / calls * 1e6)
    return min(runs)


def cxx_visits_us(bench):
    """{(kind, size): microseconds} of the C++ visits, the minimum of five repetitions."""
    with tempfile.TemporaryDirectory() as directory:
        # The benchmark prints its own table; the rows come from its JSON file.
        out = pathlib.Path(directory) / "visits.json"
        subprocess.run(
            [
                bench,
                "--benchmark_filter=referenced_(insertion|swap)_visit/(100x20|500x20)/fast",
                f"--benchmark_out={out}",
                "--benchmark_out_format=json",
                "--benchmark_repetitions=5",
            ],
            check=True,
            stdout=subprocess.DEVNULL,
        )
        rows = json.loads(out.read_text())["benchmarks"]
    found = {}
    for row in rows:
        if row.get("run_type") != "iteration":
            continue
        name, size, _ = row["run_name"].split("/")
        kind = "insertion" if "insertion" in name else "swap"
        factor = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[row["time_unit"]]
        time_us = row["real_time"] * factor
        found[(kind, size)] = min(found.get((kind, size), time_us), time_us)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("evaluation_bench", help="the C++ benchmark program (build/bench/evaluation_bench)")
    parser.add_argument("--seconds", type=float, default=1.0, help="time per Python measurement (default 1)")
    arguments = parser.parse_args()
    cxx = cxx_visits_us(arguments.evaluation_bench)
    print("| Visit | Size | C++ search | Python kernel | Python / C++ |")
    print("|---|---|---|---|---|")
    for size, benchmark in SIZES.items():
        evaluator = fsb.Evaluator(fsb.Instance.benchmark(benchmark))
        sequence, _ = evaluator.multi_start_construction(0.55)
        sequence = np.ascontiguousarray(sequence)
        for kind in ("insertion", "swap"):
            ours = python_visit_us(evaluator, sequence, kind, arguments.seconds)
            theirs = cxx[(kind, size)]
            print(f"| {kind} | {size} | {theirs:.2f} us | {ours:.2f} us | {ours / theirs:.2f}x |")
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""Times ig written in Python (python/examples/python_ig.py) against the compiled ig, and the
Python ig's replications run side by side in processes, one share each.

The time of an iteration is that of the iterations alone: the replication's total time less the
moment its start solution was recorded, over the iterations, on the CPU clock of the thread that
runs the search (fair on a loaded machine); the least of the repetitions. Both searches make the
same decisions, so they run the same iterations.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_search.py [--repetitions 3]
"""

import argparse
import pathlib
import sys
import tempfile
import time
from concurrent.futures import ProcessPoolExecutor

import fsb

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "python" / "examples"))
from python_ig import python_ig  # noqa: E402

# size: (benchmark id, iterations)
SIZES = {"100x20": (80, 400), "500x20": (110, 40)}
# The run the shares split: 8 instances of 100 x 20, 4 replications each.
SHARED_INSTANCES, SHARED_REPLICATIONS, SHARED_ITERATIONS = list(range(80, 88)), 4, 300


def iteration_ms(instance, program, iterations, repetitions):
    """Milliseconds per iteration, the least of the repetitions, and the flowtime reached."""
    times = []
    for seed in range(100, 100 + repetitions):
        result = fsb.solve(instance, program, seed=seed, iterations=iterations, clock="cpu")
        times.append((result.total_time - result.trace[0].elapsed) / result.steps * 1e3)
    return min(times), result.flowtime


def run_share(share, shares, directory, workers=1):
    fsb.run(
        SHARED_INSTANCES,
        python_ig,
        replications=SHARED_REPLICATIONS,
        iterations=SHARED_ITERATIONS,
        workers=workers,
        share=(share, shares),
        results=pathlib.Path(directory) / f"share{share}of{shares}.csv",
        progress=False,
    )


def threads_seconds(workers):
    """Wall seconds of the whole run in one process with that many worker threads."""
    with tempfile.TemporaryDirectory() as directory:
        start = time.perf_counter()
        run_share(1, 1, directory, workers)
        return time.perf_counter() - start


def shares_seconds(shares):
    """Wall seconds of the whole run in that many processes, one share each."""
    with tempfile.TemporaryDirectory() as directory:
        start = time.perf_counter()
        with ProcessPoolExecutor(shares) as pool:
            list(pool.map(run_share, range(1, shares + 1), [shares] * shares, [directory] * shares))
        return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repetitions", type=int, default=3, help="solves per measurement (default 3)")
    arguments = parser.parse_args()
    print("| Size | Iterations | C++ ig | Python ig | Python / C++ |")
    print("|---|---|---|---|---|")
    for size, (benchmark, iterations) in SIZES.items():
        instance = fsb.Instance.benchmark(benchmark)
        theirs, expected = iteration_ms(instance, "ig", iterations, arguments.repetitions)
        ours, found = iteration_ms(instance, python_ig, iterations, arguments.repetitions)
        assert found == expected, (size, found, expected)
        print(f"| {size} | {iterations} | {theirs:.2f} ms | {ours:.2f} ms | {ours / theirs:.3f}x |")
    print()
    print("| The run in | Wall time | Speed-up |")
    print("|---|---|---|")
    alone = shares_seconds(1)
    print(f"| 1 process | {alone:.2f} s | 1.00x |")
    for shares in (2, 4):
        seconds = shares_seconds(shares)
        print(f"| {shares} processes, one share each | {seconds:.2f} s | {alone / seconds:.2f}x |")
    seconds = threads_seconds(4)
    print(f"| 1 process, 4 worker threads | {seconds:.2f} s | {alone / seconds:.2f}x |")
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""One small experiment through two doors, compared in one report: tosken through fsb.run, into
a results file and a trace file, and ig through its program, into files of its own, on the same
instances, replications and budget. The report reads the four files together.

    python/examples/two_doors.py PROGRAM_DIR OUTPUT_DIR

PROGRAM_DIR holds the programs (the build directory, or the environment's bin after a pip
install); fsb must be importable (PYTHONPATH=build/python, or installed)."""

import pathlib
import subprocess
import sys

import fsb
from fsb.report import main as report

INSTANCES = [0, 1, 10, 11]  # two instances of 20 x 5, two of 20 x 10
REPLICATIONS, ITERATIONS = 2, 5

programs, out = (pathlib.Path(argument) for argument in sys.argv[1:3])
out.mkdir(parents=True, exist_ok=True)
fsb.run(
    INSTANCES,
    "tosken",
    replications=REPLICATIONS,
    iterations=ITERATIONS,
    results=out / "tosken.csv",
    traces=out / "tosken_trace.csv",
    progress=False,
)
subprocess.run(
    [programs / "ig", "--instances", ",".join(map(str, INSTANCES)), "--replications", str(REPLICATIONS)]
    + ["--iterations", str(ITERATIONS), "--results", out / "ig.csv", "--trace", out / "ig_trace.csv"]
    + ["--output-dir", out / "ig"],
    check=True,
    stdout=subprocess.DEVNULL,
)
rows = [str(out / "tosken.csv"), str(out / "ig.csv")]
traces = [str(out / "tosken_trace.csv"), str(out / "ig_trace.csv")]
sys.exit(report(rows + ["--traces", *traces, "--output-dir", str(out / "report")]))

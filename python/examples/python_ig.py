"""ig, the programs' iterated greedy, written in Python over the kernels and run as a program
beside the compiled one: with an iteration budget both give the same rows but for the program's
name and the measured times.

    python/examples/python_ig.py OUTPUT_DIR

runs both on four instances into OUTPUT_DIR/rows.csv and OUTPUT_DIR/trace.csv and writes their
report into OUTPUT_DIR/report; fsb must be importable (PYTHONPATH=build/python, or installed)."""

import math
import pathlib
import sys

import numpy as np

import fsb
import fsb.report

IG = next(program for program in fsb.programs() if program.name == "ig")


def ig_solve(instance, parameters, context):
    """One replication of ig: drawn, decided and recorded in the compiled search's order."""
    evaluator, stream = fsb.Evaluator(instance), context.stream
    n = instance.jobs
    totals = np.asarray(instance.times).sum(axis=1)
    sequence = np.zeros(0, dtype=np.uint16)
    for job in sorted(range(n), key=lambda j: -totals[j]):  # stable: the lower index first of equals
        position, value = evaluator.best_insertion(sequence, job)
        sequence = np.insert(sequence, position, job)
    value = evaluator.insertion_local_search(sequence, stream)
    current, current_value = sequence, value
    best_value = value
    context.record_best(0, best_value, sequence)
    temperature = fsb.acceptance_temperature(instance, parameters["temperature-factor"])
    destruction = min(parameters["destruction-size"], n - 1)
    completed = 0
    while True:
        sequence, removed = current.copy(), []
        for _ in range(destruction):
            at = stream.draw() % len(sequence)
            removed.append(int(sequence[at]))
            sequence = np.delete(sequence, at)
        for job in removed:
            position, _ = evaluator.best_insertion(sequence, job)
            sequence = np.insert(sequence, position, job)
        value = evaluator.insertion_local_search(sequence, stream)
        # No worse: taken without a draw. Worse: one draw, whatever the temperature.
        taken = value <= current_value
        if not taken:
            u = stream.uniform_draw()
            taken = temperature > 0.0 and u < math.exp(-(value - current_value) / temperature)
        if taken:
            current, current_value = sequence, value
        completed += 1
        if current_value < best_value:
            best_value = current_value
            context.record_best(completed, best_value, current)
        if not context.allows_another_step(completed):
            return


python_ig = fsb.PythonProgram("python_ig", ig_solve, IG.parameters, step="iteration", description=IG.description)

if __name__ == "__main__":
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for program in (python_ig, "ig"):
        fsb.run(
            [0, 1, 30, 31],
            program,
            replications=3,
            iterations=20,
            results=out / "rows.csv",
            traces=out / "trace.csv",
            progress=False,
        )
    sys.exit(
        fsb.report.main(
            [str(out / "rows.csv"), "--traces", str(out / "trace.csv"), "--output-dir", str(out / "report")]
        )
    )

"""A results file and a trace file like those of a short experiment: both programs, three
replications per instance, three benchmark groups, one group of file instances without references,
some references improved and one run whose check failed."""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

import report  # noqa: E402,F401  (the checkout's launcher: it makes fsb.report importable)
from fsb.report.results_rows import FIRST_SEED, PARAMETERLESS_HEADER, PARAMETERLESS_TRACE_HEADER  # noqa: E402

REPLICATIONS = 3
MS_PER_OPERATION = 30  # budget: jobs x machines x 30 ms

# id, name, jobs, machines, reference (None: a file instance without one)
INSTANCES = (
    (0, "ta001", 20, 5, 15190),
    (1, "ta002", 20, 5, 16500),
    (2, "ta003", 20, 5, 14320),
    (40, "ta041", 50, 10, 102950),
    (41, "ta042", 50, 10, 96200),
    (80, "ta081", 100, 20, 406400),
    (81, "ta082", 100, 20, 402100),
    (150, "random-30x8-a", 30, 8, None),
    (151, "random-30x8-b", 30, 8, None),
)
# Runs that end below the reference, by how much (per cent): the references improved.
IMPROVING = {("varnel", 1, 0): 0.05, ("varnel", 1, 2): 0.05, ("tosken", 1, 1): 0.05, ("varnel", 41, 1): 0.02}
FAILED_CHECK = ("tosken", 81, 2)
# Their averages apart, so the box plots and curves show two programs that differ.
MEAN_GAP = {"varnel": 0.35, "tosken": 0.6}


def _runs():
    for program in ("varnel", "tosken"):
        for instance in INSTANCES:
            for replication in range(REPLICATIONS):
                yield program, instance, replication


def _trace(draw, final, budget_ms, time_to_best_s):
    """(elapsed_ms, flowtime) from the search's start to its best: fast early, rare late improvements."""
    points = [(round(draw.uniform(0.2, 3.0), 3), int(final * draw.uniform(1.05, 1.12)))]
    end_ms = time_to_best_s * 1000.0
    while points[-1][1] > final:
        elapsed = min(end_ms, points[-1][0] + (end_ms - points[-1][0]) * draw.uniform(0.02, 0.35))
        flowtime = max(final, points[-1][1] - max(1, int((points[-1][1] - final) * draw.uniform(0.15, 0.6))))
        points.append((round(elapsed, 3), flowtime))
    if points[-1][0] != round(end_ms, 3):
        points[-1] = (round(end_ms, 3), final)
    return points


def write_runs(directory, seed=11):
    """Writes results.csv and trace.csv into directory; returns their paths."""
    draw = random.Random(seed)
    results, traces = [PARAMETERLESS_HEADER], [PARAMETERLESS_TRACE_HEADER]
    for program, (instance, name, jobs, machines, reference), replication in _runs():
        baseline = reference or 2000 * jobs * machines // 8
        key = (program, instance, replication)
        if key in IMPROVING:
            flowtime = int(baseline * (1 - IMPROVING[key] / 100.0))
        else:
            flowtime = int(baseline * (1 + max(0.0, draw.gauss(MEAN_GAP[program], 0.25)) / 100.0))
        budget_ms = float(jobs * machines * MS_PER_OPERATION)
        total_time_s = round(budget_ms / 1000.0 + draw.uniform(0.001, 0.02), 6)
        time_to_best_s = round(budget_ms / 1000.0 * draw.uniform(0.1, 0.9), 6)
        order = list(range(jobs))
        draw.shuffle(order)
        check = "pass"
        if key == FAILED_CHECK:
            check, order[1] = "fail", order[0]  # a job twice: the kind of sequence a check refuses
        rpd = "" if reference is None else repr((flowtime - reference) * 100.0 / reference)
        results.append(
            ",".join(
                str(field)
                for field in (
                    program,
                    instance,
                    name,
                    replication,
                    FIRST_SEED + replication,
                    jobs,
                    machines,
                    "wall",
                    budget_ms,
                    "",
                    flowtime,
                    "" if reference is None else reference,
                    rpd,
                    check,
                    time_to_best_s,
                    total_time_s,
                    " ".join(map(str, order)),
                )
            )
        )
        if check == "pass":
            for step, (elapsed, best) in enumerate(_trace(draw, flowtime, budget_ms, time_to_best_s)):
                traces.append(
                    "%s,%d,%s,%d,%d,%d,%d,%d"
                    % (program, instance, name, replication, int(elapsed), step, best, round(elapsed * 1000))
                )
    paths = []
    for file_name, lines in (("results.csv", results), ("trace.csv", traces)):
        paths.append(os.path.join(directory, file_name))
        with open(paths[-1], "w", encoding="utf-8", newline="\n") as stream:
            stream.write("\n".join(lines) + "\n")
    return paths


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: realistic_runs.py DIRECTORY (writes DIRECTORY/results.csv and DIRECTORY/trace.csv)")
    os.makedirs(sys.argv[1], exist_ok=True)
    print("\n".join(write_runs(sys.argv[1])))

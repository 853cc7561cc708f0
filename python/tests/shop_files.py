"""Instance files the tests write."""

import numpy as np

# 20 jobs on 4 machines, fixed: tosken needs more jobs than its largest block (16).
FILE_TIMES = np.random.default_rng(7).integers(1, 100, size=(20, 4))


def write_taillard(path, times):
    """A Taillard-format file: "jobs machines", then one row of times per machine."""
    times = np.asarray(times)
    lines = [f"{times.shape[0]} {times.shape[1]}"]
    lines += [" ".join(str(t) for t in machine) for machine in times.T]
    path.write_text("\n".join(lines) + "\n")

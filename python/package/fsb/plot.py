"""Plots on matplotlib: the Gantt chart of a schedule and the anytime curve
of searches (best flowtime over time). Each draws into the axes given, or
the current ones, and returns them."""

from __future__ import annotations

import operator
from typing import Iterable, Optional

import numpy as np


def _axes(ax):
    if ax is not None:
        return ax
    import matplotlib.pyplot as plt

    return plt.gca()


def _highlighted(highlight: Iterable[int], jobs: int) -> list:
    """The jobs to highlight, each a job of the schedule (ValueError) given
    as an int (TypeError)."""
    chosen = [operator.index(job) for job in highlight]
    for job in chosen:
        if not 0 <= job < jobs:
            raise ValueError(f"highlight: job {job} is not one of the schedule's {jobs} jobs (0 to {jobs - 1})")
    return chosen


def gantt(schedule, ax=None, highlight: Iterable[int] = ()):
    """Draws the Gantt chart of a schedule: one lane per machine, each
    operation a bar in the colour of its job's position in the sequence
    (neighbouring jobs never share a colour), then hatched while the job
    blocks the machine.

    Parameters
    ----------
    schedule : Schedule
        From fsb.schedule.
    ax : matplotlib.axes.Axes, optional
        Where to draw; the current axes by default.
    highlight : iterable of int, optional
        Jobs drawn in full colour, every other one pale.

    Raises
    ------
    ValueError
        For a highlighted job that is not one of the schedule's.
    TypeError
        For a highlighted job that is not an int.

    Returns
    -------
    matplotlib.axes.Axes

    Examples
    --------
    >>> import matplotlib
    >>> matplotlib.use("Agg")
    >>> import fsb
    >>> plan = fsb.schedule(fsb.Instance([[2, 3], [4, 1], [1, 2]]), [1, 0, 2])
    >>> ax = fsb.plot.gantt(plan)
    >>> ax.get_xlabel(), len(ax.get_yticks())
    ('time', 2)
    """
    highlight = _highlighted(highlight, schedule.start.shape[0])
    import matplotlib.pyplot as plt

    ax = _axes(ax)
    jobs, machines = schedule.start.shape
    colours = plt.cm.tab20(np.arange(jobs) % 20)
    marked = set(int(job) for job in highlight)
    if marked:
        pale = np.array([job not in marked for job in schedule.sequence.tolist()])
        colours[pale, 3] = 0.25
    for k in range(machines):
        lane = (k - 0.4, 0.8)
        ax.broken_barh(
            list(zip(schedule.start[:, k], schedule.finish[:, k] - schedule.start[:, k])),
            lane,
            facecolors=colours,
            edgecolor="white",
            linewidth=0.5,
        )
        ax.broken_barh(
            list(zip(schedule.finish[:, k], schedule.departure[:, k] - schedule.finish[:, k])),
            lane,
            facecolor="none",
            edgecolor="black",
            linewidth=0,
            hatch="///",
        )
    ax.set(xlabel="time", ylabel="machine", yticks=range(machines))
    ax.set_ylim(machines - 0.5, -0.5)
    ax.set_title(f"flowtime {schedule.flowtime}")
    return ax


def _curves(frame_or_trace):
    """(label, seconds, flowtimes) per curve."""
    trace = getattr(frame_or_trace, "trace", frame_or_trace)  # a Result
    if hasattr(trace, "columns"):  # a DataFrame of trace rows
        for unit, scale in (("elapsed_us", 1e-6), ("elapsed_ms", 1e-3), ("elapsed", 1.0)):
            if unit in trace.columns:
                break
        else:
            raise ValueError("a trace frame needs a column elapsed_us, elapsed_ms or elapsed")
        keys = [column for column in ("program", "instance_name", "replication") if column in trace.columns]
        groups = trace.groupby(keys, sort=False) if keys else [((), trace)]
        for key, rows in groups:
            label = " ".join(str(part) for part in (key if isinstance(key, tuple) else (key,)))
            yield label, rows[unit].to_numpy(dtype=float) * scale, rows["flowtime"].to_numpy()
        return
    entries = list(trace)
    yield None, np.array([entry.elapsed for entry in entries], dtype=float), np.array(
        [entry.flowtime for entry in entries]
    )


def anytime(frame_or_trace, ax=None, label: Optional[str] = None):
    """Draws anytime curves: the best flowtime found over time, a step at
    every improvement.

    Parameters
    ----------
    frame_or_trace : Result, list of Improvement or pandas.DataFrame
        A solve's result or its trace, or trace rows (the programs' --trace
        CSV read with pandas), one curve per program, instance and
        replication.
    ax : matplotlib.axes.Axes, optional
        Where to draw; the current axes by default.
    label : str, optional
        The legend label of a single curve.

    Returns
    -------
    matplotlib.axes.Axes

    Examples
    --------
    >>> import matplotlib
    >>> matplotlib.use("Agg")
    >>> import fsb
    >>> result = fsb.solve(fsb.Instance.benchmark(0), "tosken", iterations=5)
    >>> ax = fsb.plot.anytime(result, label="tosken")
    >>> ax.get_ylabel()
    'best flowtime'
    """
    ax = _axes(ax)
    for name, seconds, flowtimes in _curves(frame_or_trace):
        ax.step(seconds, flowtimes, where="post", label=label if name is None else name)
    ax.set(xlabel="seconds", ylabel="best flowtime")
    if label is not None or hasattr(getattr(frame_or_trace, "trace", frame_or_trace), "columns"):
        ax.legend()
    return ax

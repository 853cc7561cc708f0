"""Median and interquartile band over replications of best-so-far deviation step functions."""

from dataclasses import dataclass

import numpy


@dataclass(frozen=True)
class Band:
    times_s: numpy.ndarray  # step points: each value holds from its time up to the next
    lower: numpy.ndarray  # 25th percentile
    median: numpy.ndarray
    upper: numpy.ndarray  # 75th percentile
    count: int  # replications


def deviation_steps(trace, baseline):
    times = numpy.asarray(trace.elapsed_ms, dtype=float) / 1000.0
    deviations = (numpy.asarray(trace.flowtimes, dtype=numpy.int64) - baseline) * 100.0 / baseline
    return times, deviations


def quantile_band(steps, ends_s):
    """steps: (times, deviations) per replication; ends_s: when each replication ended.

    The band starts once every replication has started (so each quantile is always over all of
    them) and runs to the last end, each replication keeping its final value after its last row.
    Quantiles use numpy's linear interpolation."""
    start = max(times[0] for times, _ in steps)
    end = max(max(ends_s), max(times[-1] for times, _ in steps))
    grid = numpy.array(sorted({start, end} | {t for times, _ in steps for t in times if t > start}))
    values = numpy.empty((len(steps), len(grid)))
    for row, (times, deviations) in enumerate(steps):
        # side="right": of several rows at one time the last holds, as the search reported them in order.
        values[row] = deviations[numpy.searchsorted(times, grid, side="right") - 1]
    lower, median, upper = numpy.percentile(values, [25, 50, 75], axis=0)
    return Band(grid, lower, median, upper, len(steps))

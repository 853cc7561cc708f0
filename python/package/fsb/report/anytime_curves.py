"""Median and interquartile band over replications of best-so-far deviation step functions."""

from __future__ import annotations

from dataclasses import dataclass
from typing import TYPE_CHECKING, List, Sequence, Tuple

import numpy

from .results_rows import percent_deviation

if TYPE_CHECKING:
    from .trace_rows import Trace

Steps = Tuple[numpy.ndarray, numpy.ndarray]  # (times in s, deviations) of one replication


@dataclass(frozen=True)
class Band:
    times_s: numpy.ndarray  # step points: each value holds from its time up to the next
    lower: numpy.ndarray  # 25th percentile
    median: numpy.ndarray
    upper: numpy.ndarray  # 75th percentile
    count: int  # replications


def deviation_steps(trace: Trace, baseline: int) -> Steps:
    times = numpy.asarray(trace.elapsed_ms, dtype=float) / 1000.0
    deviations = percent_deviation(numpy.asarray(trace.flowtimes, dtype=numpy.int64) - baseline, baseline)
    return times, deviations


def quantile_band(steps: List[Steps], ends_s: Sequence[float]) -> Band:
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


def axis_position(times_s: numpy.ndarray, linear_below_s: float) -> numpy.ndarray:
    """Where times fall on a symmetric-log time axis that is linear below linear_below_s."""
    scaled = numpy.asarray(times_s) / linear_below_s
    return numpy.where(scaled <= 1.0, scaled, 1.0 + numpy.log10(numpy.maximum(scaled, 1.0)))


def thinned(band: Band, linear_below_s: float, resolution: int = 1000) -> Band:
    """The band with at most one step per 1/resolution of the time axis, for drawing.

    A full experiment's traces give tens of thousands of steps per group, far below the figure's
    resolution. Steps that change none of the three curves go first (no loss); of the rest, the first
    step in each slice of the axis stands for the slice. Every curve is non-increasing (each is a
    percentile of best-so-far values), so this only shifts some improvements by less than a slice."""
    values = numpy.vstack([band.lower, band.median, band.upper])
    changes = numpy.concatenate([[True], (values[:, 1:] != values[:, :-1]).any(axis=0)])
    changes[-1] = True
    indices = numpy.flatnonzero(changes)
    position = axis_position(band.times_s[indices], linear_below_s)
    span = position[-1] - position[0]
    if span > 0:
        slices = numpy.floor((position - position[0]) * resolution / span)
        indices = numpy.union1d(indices[numpy.unique(slices, return_index=True)[1]], [indices[-1]])
    return Band(band.times_s[indices], band.lower[indices], band.median[indices], band.upper[indices], band.count)

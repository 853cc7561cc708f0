"""Plots on matplotlib: the Gantt chart of a schedule, the anytime curve of
searches (best flowtime over time) and the report's box plots of the
deviation. Each draws into the axes given, or the current ones, and returns
them."""

from __future__ import annotations

import math
import operator
from typing import TYPE_CHECKING, Iterable, List, Optional, Sequence, Tuple

import numpy as np

if TYPE_CHECKING:  # only named in annotations: importing matplotlib waits until a plot is drawn
    import pandas
    from matplotlib.axes import Axes

    from . import Improvement, Result, Schedule

# The chart's look, as fsb gantt draws it (src/tool/gantt_chart.cpp): the
# jobs not highlighted this opaque, the hatching of a blocked span black at
# this opacity, a label's digits at most this many ems wide plus this many
# pixels on each side.
PALE_ALPHA = 0.22
HATCH_COLOUR = (0.0, 0.0, 0.0, 0.28)
DIGIT_EMS = 0.64
LABEL_PADDING_PX = 2.0
LABEL_POINTS = 7.0
BAR_HEIGHT = 0.7  # of a lane

_GOLDEN_ANGLE = 137.50776405003785


def _round(value: float) -> int:
    # C++'s lround of a value that is never negative: halves away from zero.
    return int(math.floor(value + 0.5))


def _position_rgb(position: int) -> Tuple[int, int, int]:
    # fsb gantt's colour of the job at a position, computed in the same order
    # of the same doubles: golden-angle hues keep neighbouring positions far
    # apart in colour, three lightness levels separate the hues that come
    # close again.
    h = math.fmod(float(position) * _GOLDEN_ANGLE, 360.0)
    s = 0.62
    lightness = 0.46 + 0.09 * float(position % 3)
    c = (1.0 - abs(2.0 * lightness - 1.0)) * s
    hp = h / 60.0
    x = c * (1.0 - abs(math.fmod(hp, 2.0) - 1.0))
    r, g, b = [(c, x, 0.0), (x, c, 0.0), (0.0, c, x), (0.0, x, c), (x, 0.0, c), (c, 0.0, x)][min(int(hp), 5)]
    base = lightness - c / 2.0
    return _round((r + base) * 255.0), _round((g + base) * 255.0), _round((b + base) * 255.0)


def _lighter(rgb: Tuple[int, int, int]) -> Tuple[int, int, int]:
    return tuple(v + _round((255 - v) * 0.55) for v in rgb)  # type: ignore[return-value]


def palette(count: int, blocked: bool = False) -> List[str]:
    """The colours of the jobs at positions 0 .. count - 1 of a sequence,
    as fsb gantt draws them: no two positions share one.

    Parameters
    ----------
    count : int
        How many positions.
    blocked : bool, default False
        The lighter shade of the time a job blocks a machine, in place of
        the colour of its processing.

    Returns
    -------
    list of str
        "#rrggbb" per position.

    Examples
    --------
    >>> import fsb
    >>> fsb.plot.palette(3)
    ['#be2d2d', '#45d36f', '#ad6adc']
    >>> len(set(fsb.plot.palette(500))) == 500
    True
    """
    colours = [_position_rgb(position) for position in range(operator.index(count))]
    return ["#%02x%02x%02x" % (_lighter(rgb) if blocked else rgb) for rgb in colours]


def _label_colour(rgb: Tuple[int, int, int]) -> str:
    # Dark digits on light bars, light digits on dark ones.
    return "#111111" if 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2] > 150.0 else "#ffffff"


def _axes(ax):
    if ax is not None:
        return ax
    import matplotlib.pyplot as plt

    return plt.gca()


def _indices(values: Iterable[int], count: int, argument: str, what: str, plural: str) -> List[int]:
    chosen = []
    for value in values:
        index = operator.index(value)
        if not 0 <= index < count:
            raise ValueError(
                f"{argument}: {what} {index} is not one of the schedule's {count} {plural} (0 to {count - 1})"
            )
        chosen.append(index)
    return chosen


def _time_window(window: Optional[Tuple[float, float]], horizon: int) -> Tuple[float, float]:
    if window is None:
        return 0.0, float(max(horizon, 1))
    start, end = (float(value) for value in window)
    if not (0.0 <= start < end):
        raise ValueError(f"the window must run from 0 or later to a later time, not {tuple(window)}")
    if start >= horizon:
        raise ValueError(f"the window starts at {window[0]}, at or after the end of the schedule ({horizon})")
    return start, end


def gantt(
    schedule: Schedule,
    ax: Optional[Axes] = None,
    highlight: Iterable[int] = (),
    window: Optional[Tuple[float, float]] = None,
    machines: Optional[Iterable[int]] = None,
) -> Axes:
    """Draws the Gantt chart of a schedule as fsb gantt does: one lane per
    machine, each operation a bar in the colour of its job's position in the
    sequence (the palette of fsb gantt: no two jobs share a colour), then a
    lighter, hatched bar while the job blocks the machine; idle time blank.
    Each bar wide enough for its job's number carries it.

    Labels are fitted to the axes' size when the chart is drawn: draw into
    axes of the figure's final size.

    Parameters
    ----------
    schedule : Schedule
        From fsb.schedule.
    ax : matplotlib.axes.Axes, optional
        Where to draw; the current axes by default.
    highlight : iterable of int, optional
        Jobs drawn in full colour and named in a legend beside the chart,
        every other one pale.
    window : (float, float), optional
        The time from start to end only, for a readable part of a large
        schedule; the whole schedule by default.
    machines : iterable of int, optional
        The machines shown, one lane each in this order; all by default.

    Raises
    ------
    ValueError
        For a highlighted job that is not one of the schedule's.
    TypeError
        For a highlighted job that is not an int.

    Returns
    -------
    matplotlib.axes.Axes

    Raises
    ------
    ValueError
        For a job or machine the schedule lacks, an empty window or one
        that starts at or after the schedule's end.

    Examples
    --------
    >>> import matplotlib
    >>> matplotlib.use("Agg")
    >>> import fsb
    >>> plan = fsb.schedule(fsb.Instance([[2, 3], [4, 1], [1, 2]]), [1, 0, 2])
    >>> ax = fsb.plot.gantt(plan)
    >>> ax.get_xlabel(), [label.get_text() for label in ax.get_yticklabels()]
    ('time', ['M0', 'M1'])
    >>> ax = fsb.plot.gantt(plan, ax=matplotlib.pyplot.figure().gca(), highlight=[2], window=(2, 8), machines=[1])
    >>> [text.get_text() for text in ax.get_legend().get_texts()], ax.get_xlim()
    (['job 2'], (2.0, 8.0))
    """
    from matplotlib.patches import Patch

    ax = _axes(ax)
    jobs, machine_count = schedule.start.shape
    lanes = (
        list(range(machine_count))
        if machines is None
        else _indices(machines, machine_count, "machines", "machine", "machines")
    )
    if not lanes:
        raise ValueError("machines names no machine")
    marked = set(_indices(highlight, jobs, "highlight", "job", "jobs"))
    horizon = int(schedule.departure.max()) if jobs else 0
    start, end = _time_window(window, horizon)

    rgb = [_position_rgb(position) for position in range(jobs)]
    pale = np.array([bool(marked) and job not in marked for job in schedule.sequence.tolist()], dtype=bool)
    alpha = np.where(pale, PALE_ALPHA, 1.0)
    processing = np.column_stack([np.array(rgb, dtype=float).reshape(-1, 3) / 255.0, alpha])
    blocked = np.column_stack([np.array([_lighter(c) for c in rgb], dtype=float).reshape(-1, 3) / 255.0, alpha])

    ax.set_xlim(start, end)
    ax.set_ylim(len(lanes) - 0.5, -0.5)
    ax.set(xlabel="time", ylabel="machine")
    ax.set_yticks(range(len(lanes)), [f"M{k}" for k in lanes])
    title = f"flowtime {schedule.flowtime}"
    if window is not None:
        title += f", time {window[0]} to {window[1]} of {horizon}"
    ax.set_title(title)

    # Labels are fitted in pixels: the axes' size now, the label's digits at
    # their widest, as fsb gantt fits them.
    extent = ax.get_window_extent()
    pixels_per_time = extent.width / (end - start)
    font_pixels = LABEL_POINTS * ax.figure.dpi / 72.0
    labelled_lanes = extent.height / len(lanes) * BAR_HEIGHT >= 1.2 * font_pixels

    for lane, k in enumerate(lanes):
        begin, finish, departure = schedule.start[:, k], schedule.finish[:, k], schedule.departure[:, k]
        shown = np.flatnonzero((departure >= start) & (begin <= end))
        bar = (lane - BAR_HEIGHT / 2, BAR_HEIGHT)
        ax.broken_barh(
            [(begin[i], finish[i] - begin[i]) for i in shown], bar, facecolors=processing[shown], linewidth=0
        )
        ax.broken_barh(
            [(finish[i], departure[i] - finish[i]) for i in shown],
            bar,
            facecolors=blocked[shown],
            edgecolor=HATCH_COLOUR,
            linewidth=0,
            hatch="///",
        )
        if not labelled_lanes:
            continue
        lane_end = -math.inf  # where the lane's last label ends: a label never reaches into it
        for i in shown:
            if pale[i]:
                continue
            x0, x1 = max(float(begin[i]), start), min(float(finish[i]), end)
            text = str(int(schedule.sequence[i]))
            width = (x1 - x0) * pixels_per_time
            if width >= DIGIT_EMS * font_pixels * len(text) + 2 * LABEL_PADDING_PX and x0 >= lane_end:
                ax.text(
                    (x0 + x1) / 2,
                    lane,
                    text,
                    ha="center",
                    va="center",
                    fontsize=LABEL_POINTS,
                    color=_label_colour(rgb[i]),
                    clip_on=True,
                )
                lane_end = x1

    if marked:
        chosen = [i for i in range(jobs) if not pale[i]]
        handles = [Patch(facecolor=processing[i], label=f"job {int(schedule.sequence[i])}") for i in chosen]
        # As many rows as the axes' height holds, then another column.
        rows = max(1, int(extent.height / (font_pixels * 2.0)))
        ax.legend(
            handles=handles,
            loc="upper left",
            bbox_to_anchor=(1.01, 1.0),
            borderaxespad=0.0,
            fontsize=LABEL_POINTS,
            ncol=math.ceil(len(handles) / rows),
            title="highlighted",
            title_fontsize=LABEL_POINTS,
            handlelength=1.2,
            columnspacing=1.0,
        )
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
    entries = [(entry.elapsed, entry.flowtime) for entry in trace]
    total_time = getattr(frame_or_trace, "total_time", None)
    if entries and total_time is not None and total_time > entries[-1][0]:
        # A result's best holds to the end of its search: drawn to there, the
        # last level shows, and a search that never improved is a line too.
        entries.append((total_time, entries[-1][1]))
    yield None, np.array([time for time, _ in entries], dtype=float), np.array([value for _, value in entries])


def anytime(
    frame_or_trace: Result | List[Improvement] | pandas.DataFrame,
    ax: Optional[Axes] = None,
    label: Optional[str] = None,
) -> Axes:
    """Draws anytime curves: the best flowtime found over time, a step at
    every improvement, a result's to the end of its search. Times are to the
    microsecond, the axis in seconds with SI prefixes (ms, µs).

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
    from matplotlib.ticker import EngFormatter

    ax = _axes(ax)
    for name, seconds, flowtimes in _curves(frame_or_trace):
        ax.step(seconds, flowtimes, where="post", label=label if name is None else name)
    ax.xaxis.set_major_formatter(EngFormatter(unit="s"))
    ax.set(xlabel="elapsed time", ylabel="best flowtime")
    if label is not None or hasattr(getattr(frame_or_trace, "trace", frame_or_trace), "columns"):
        ax.legend()
    return ax


def deviations(frame: pandas.DataFrame, axes: Optional[Axes | Sequence[Axes]] = None) -> List[Axes]:
    """Draws what the report draws of a table of runs: per group of
    instances a box plot of the deviation, one box per program setting in
    its colour, the runs themselves where a box collapses.

    Groups, settings and deviations are the report's (fsb-report): benchmark
    instances by id // 10, file instances by consecutive blocks of one size;
    two settings of one program apart, named by the parameters in which they
    differ; the percent deviation from the reference, or from the best
    flowtime of the table where an instance has none. Rows whose check
    failed are left out.

    Parameters
    ----------
    frame : pandas.DataFrame
        Rows of fsb.run or fsb.read_results: at least program, instance,
        replication, jobs, machines and flowtime; reference, instance_name,
        parameters and check where the table has them.
    axes : matplotlib.axes.Axes or sequence of them, optional
        One per group, in the groups' order; by default a new figure with a
        panel per group, four to a row.

    Returns
    -------
    list of matplotlib.axes.Axes
        The panels, one per group.

    Raises
    ------
    ValueError
        For a table without those columns or without a row that passed its
        check, or axes of another number than the groups.

    Examples
    --------
    >>> import matplotlib
    >>> matplotlib.use("Agg")
    >>> import fsb
    >>> table = fsb.run([0, 1, 30], ["tosken", "ig"], replications=2, iterations=2, progress=False)
    >>> [ax.get_title() for ax in fsb.plot.deviations(table)]
    ['20x5', '50x5']
    """
    from .report.figures import draw_box_plot
    from .report.frame_rows import frame_rows
    from .report.report_error import ReportError
    from .report.result_set import result_set_of

    try:
        result = result_set_of(frame_rows(frame), {}, 0)
    except ReportError as error:
        raise ValueError(str(error)) from None
    groups = result.groups
    if axes is None:
        import matplotlib.pyplot as plt

        columns = min(len(groups), 4)
        rows = math.ceil(len(groups) / columns)
        figure = plt.figure(figsize=(4.2 * columns, 3.0 * rows))
        panels = list(figure.subplots(rows, columns, squeeze=False).ravel())
        for unused in panels[len(groups) :]:
            figure.delaxes(unused)
        panels = panels[: len(groups)]
    else:
        panels = list(np.ravel(np.array(axes, dtype=object)))
        if len(panels) != len(groups):
            raise ValueError(f"the table has {len(groups)} groups of instances, but {len(panels)} axes are given")
    for panel, group in zip(panels, groups):
        draw_box_plot(panel, group, result.programs, result.runs[group.key])
    if axes is None:
        figure.tight_layout()
    return panels

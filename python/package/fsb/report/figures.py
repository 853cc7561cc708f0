"""Box plots and anytime curves as SVG text to embed in the page."""

from __future__ import annotations

import io
import re
import textwrap
from typing import TYPE_CHECKING, Dict, List, Sequence

import matplotlib
from matplotlib.figure import Figure  # a figure of its own, no backend: fsb.plot draws into a notebook's

from .anytime_curves import Band, deviation_steps, quantile_band, thinned

if TYPE_CHECKING:
    from matplotlib.axes import Axes

    from .instance_groups import Group
    from .result_set import ResultSet, Run

# A program's colour is the one at its place among the programs of the rows, the same in every figure.
PALETTE = ("#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#8c564b", "#e377c2", "#17becf")
LINEAR_BELOW_S = 1e-3  # the time axis is linear up to 1 ms, so a search that starts at 0 still shows


def _axis_label(group: Group) -> str:
    return "deviation from best found (%)" if group.vs_best_found else "deviation from reference (%)"


def svg_text(figure: Figure, figure_id: str) -> str:
    """The figure as an inline <svg> element, the same bytes for the same figure.

    A fixed salt makes matplotlib's hashed ids (clip paths, markers) fixed; every id, which
    matplotlib numbers alike in each figure ("axes_1"), then gets the figure id as prefix so the
    ids stay unique across the page. The date and the XML prologue are dropped."""
    buffer = io.StringIO()
    with matplotlib.rc_context({"svg.hashsalt": figure_id, "svg.fonttype": "none"}):
        figure.savefig(buffer, format="svg", metadata={"Date": None})
    text = buffer.getvalue()
    text = text[text.index("<svg") :]
    text = re.sub(r"\s*<metadata>.*?</metadata>", "", text, flags=re.DOTALL).strip()
    text = re.sub(r'\bid="', f'id="{figure_id}-', text)
    return re.sub(r'(url\(#|href="#)', rf"\g<1>{figure_id}-", text)


def program_color(programs: Sequence[str], program: str) -> str:
    return PALETTE[programs.index(program) % len(PALETTE)]


def _collapsed(values: Sequence[float]) -> bool:
    """True when a box of these values would be a line: its quartiles meet."""
    ordered = sorted(values)
    return len(ordered) > 1 and ordered[(len(ordered) - 1) * 3 // 4] - ordered[(len(ordered) - 1) // 4] <= 1e-12


def _jitter(count: int) -> List[float]:
    """Fixed horizontal offsets for count points, so the same data draws the same picture."""
    return [0.0] if count == 1 else [-0.18 + 0.36 * k / (count - 1) for k in range(count)]


# Figures are drawn this wide and shown as wide as the page (about 1100 px): text keeps about its size.
PAGE_WIDTH_IN = 11.0


def box_label(program: str, runs: int, programs: int) -> str:
    """A tick label that stays readable beside the others: the name wrapped to the room a box has, the
    number of runs on a line of its own."""
    width = max(10, int(90 / max(programs, 1)))
    return "\n".join(textwrap.wrap(program, width, break_on_hyphens=False) or [program]) + f"\n{runs} runs"


def box_plot(group: Group, programs_of_rows: Sequence[str], runs: Sequence[Run], figure_id: str) -> str:
    figure = Figure(figsize=(PAGE_WIDTH_IN, 3.4))
    draw_box_plot(figure.subplots(), group, programs_of_rows, runs)
    figure.tight_layout()
    return svg_text(figure, figure_id)


def draw_box_plot(axes: Axes, group: Group, programs_of_rows: Sequence[str], runs: Sequence[Run]) -> None:
    """One box per program in its colour, its outliers in that colour too; where a box collapses
    (its quartiles meet, as when every deviation is about 0) the points themselves are drawn,
    spread sideways, in place of its outliers, so that each program's runs stay visible and none is
    drawn twice. Into the axes given: the page's figures and fsb.plot.deviations draw the same."""
    programs = [program for program in programs_of_rows if any(run.row.program == program for run in runs)]
    data = [[run.deviation for run in runs if run.row.program == program] for program in programs]
    boxes = axes.boxplot(
        data,
        labels=[box_label(program, len(values), len(programs)) for program, values in zip(programs, data)],
        patch_artist=True,
        widths=0.5,
    )
    for place, (box, fliers, program, values) in enumerate(zip(boxes["boxes"], boxes["fliers"], programs, data), 1):
        color = program_color(programs_of_rows, program)
        box.set_facecolor(color)
        box.set_alpha(0.45)
        fliers.set_markeredgecolor(color)
        fliers.set_markerfacecolor(color)
        if _collapsed(values):
            fliers.set_data([], [])
            ordered = sorted(values)
            axes.scatter(
                [place + offset for offset in _jitter(len(ordered))],
                ordered,
                s=14,
                color=color,
                alpha=0.8,
                zorder=3,
                linewidths=0,
            )
    axes.tick_params(axis="x", labelsize="small")
    axes.set_title(group.label + (" (vs best found)" if group.vs_best_found else ""))
    axes.set_ylabel(_axis_label(group))
    axes.grid(axis="y", alpha=0.3)


def anytime_bands(result: ResultSet, group: Group) -> Dict[str, Band]:
    """Program -> Band over the group's runs that have a trace."""
    bands: Dict[str, Band] = {}
    for program in result.programs:
        runs = [run for run in result.runs[group.key] if run.row.program == program and run.trace is not None]
        if runs:
            steps = [deviation_steps(run.trace, result.baseline(run.row.instance)) for run in runs]
            bands[program] = quantile_band(steps, [run.row.total_time_s for run in runs])
    return bands


def anytime_plot(group: Group, programs_of_rows: Sequence[str], bands: Dict[str, Band], figure_id: str) -> str:
    figure = Figure(figsize=(PAGE_WIDTH_IN, 4.0))
    axes = figure.subplots()
    for program, band in bands.items():
        band = thinned(band, LINEAR_BELOW_S)
        color = program_color(programs_of_rows, program)
        axes.fill_between(band.times_s, band.lower, band.upper, step="post", color=color, alpha=0.2, linewidth=0)
        axes.step(
            band.times_s,
            band.median,
            where="post",
            color=color,
            label=f"{program} ({band.count} runs)",
        )
    # Most improvements come in the first fraction of the budget, hence the logarithmic part.
    axes.set_xscale("symlog", linthresh=LINEAR_BELOW_S)
    axes.set_xlabel("elapsed time (s)")
    axes.set_ylabel(_axis_label(group))
    axes.set_title(group.label + (" (vs best found)" if group.vs_best_found else ""))
    axes.grid(alpha=0.3)
    # Beside the curves, where it hides none of them however many settings there are.
    axes.legend(fontsize="small", loc="upper left", bbox_to_anchor=(1.01, 1.0), borderaxespad=0.0)
    figure.tight_layout()
    return svg_text(figure, figure_id)

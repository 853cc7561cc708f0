"""The critical-difference diagram: the settings' average ranks on an axis, best at the left, and a
bar under each run of settings that the Holm-corrected pairwise tests do not tell apart."""

from __future__ import annotations

from typing import TYPE_CHECKING, Sequence

from matplotlib.figure import Figure

from .figures import PAGE_WIDTH_IN, program_color, svg_text

if TYPE_CHECKING:
    from .setting_ranks import Ranking

AXIS_Y = 0.0
BAR_GAP = 0.22  # between the axis and the first bar, and between bars
LABEL_GAP = 0.45  # between label rows
LABEL_ROOM = 1.8  # beside the axis on either side, in ranks: room for a name and its average rank


def rank_diagram(title: str, programs_of_rows: Sequence[str], ranking: Ranking, figure_id: str) -> str:
    order = ranking.by_rank()
    count = len(order)
    bars = ranking.joined_runs()
    left = order[: (count + 1) // 2]  # labelled at the left, the better half
    right = order[(count + 1) // 2 :]
    depth = max(len(left), len(right)) * LABEL_GAP + (len(bars) + 1) * BAR_GAP + 0.3
    figure = Figure(figsize=(PAGE_WIDTH_IN, 1.2 + depth * 0.9))
    axes = figure.subplots()
    axes.set_xlim(0.7 - LABEL_ROOM, count + 0.3 + LABEL_ROOM)
    axes.set_ylim(-depth, 0.6)
    axes.axis("off")
    axes.plot([1, count], [AXIS_Y, AXIS_Y], color="#222", linewidth=1.2)
    for rank in range(1, count + 1):
        axes.plot([rank, rank], [AXIS_Y, AXIS_Y + 0.12], color="#222", linewidth=1.0)
        axes.text(rank, AXIS_Y + 0.18, str(rank), ha="center", va="bottom", fontsize="small")
    bars_bottom = AXIS_Y - BAR_GAP * (len(bars) + 1)
    for row, (start, end) in enumerate(bars):
        y = AXIS_Y - BAR_GAP * (row + 1)
        first, last = ranking.average_ranks[order[start]], ranking.average_ranks[order[end]]
        axes.plot([first - 0.03, last + 0.03], [y, y], color="#111", linewidth=4, solid_capstyle="butt")
    for side, members in (("left", left), ("right", right)):
        for row, index in enumerate(members if side == "left" else list(reversed(members))):
            rank = ranking.average_ranks[index]
            y = bars_bottom - 0.1 - row * LABEL_GAP
            end = 0.7 if side == "left" else count + 0.3
            color = program_color(programs_of_rows, ranking.settings[index])
            axes.plot([rank, rank, end], [AXIS_Y, y, y], color=color, linewidth=1.2)
            axes.text(
                end + (-0.05 if side == "left" else 0.05),
                y,
                f"{ranking.settings[index]} ({rank:.2f})",
                ha="right" if side == "left" else "left",
                va="center",
                fontsize="small",
            )
    axes.set_title(title, fontsize="medium")
    figure.tight_layout()
    return svg_text(figure, figure_id)

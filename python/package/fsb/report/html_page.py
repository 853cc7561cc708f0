"""The self-contained report page: tables, then figures as inline SVG, each in a <figure> with an id."""

from __future__ import annotations

import html
from typing import TYPE_CHECKING, List, Sequence

from .figures import anytime_bands, anytime_plot, box_plot
from .rank_diagram import rank_diagram
from .setting_tables import rankings
from .table_formats import html_table

if TYPE_CHECKING:
    from .instance_groups import Group
    from .result_set import ResultSet
    from .table_model import Table

STYLE = """
body { font-family: sans-serif; margin: 2em auto; max-width: 70em; padding: 0 1em; color: #222; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { padding: 0.2em 0.7em; border-bottom: 1px solid #ccc; text-align: left; vertical-align: top; }
th { border-bottom: 2px solid #444; }
.num { text-align: right; font-variant-numeric: tabular-nums; }
td.num { white-space: nowrap; }
.note, .empty { font-size: 0.9em; color: #444; max-width: 60em; }
details code { display: block; max-width: 40em; white-space: normal; word-break: break-word; }
.figures { display: flex; flex-direction: column; gap: 1.5em; }
figure { margin: 0; }
figure svg { width: 100%; height: auto; }
figcaption { font-size: 0.85em; color: #444; }
sup { line-height: 0; }
"""


def _figure(figure_id: str, group: Group, svg: str, caption: str) -> str:
    return _labelled_figure(figure_id, group.label, svg, caption)


def _labelled_figure(figure_id: str, label: str, svg: str, caption: str) -> str:
    return (
        f'<figure id="{figure_id}" data-group="{html.escape(label)}">\n{svg}\n'
        f"<figcaption>{html.escape(caption)}</figcaption>\n</figure>"
    )


def _rank_diagrams(result: ResultSet) -> List[str]:
    out = []
    for label, key, ranking in rankings(result):
        if len(ranking.instances) < 2:
            continue
        figure_id = "cd-" + key
        title = f"{label}: average ranks over {len(ranking.instances)} instances"
        out.append(
            _labelled_figure(
                figure_id,
                label,
                rank_diagram(title, result.programs, ranking, figure_id),
                f"{label}: average rank of each setting (1 = best); a bar joins settings that the Holm-corrected "
                f"Wilcoxon tests do not tell apart at 0.05.",
            )
        )
    return out


def _box_plots(result: ResultSet) -> List[str]:
    out = []
    for group in result.groups:
        figure_id = "box-" + group.key
        out.append(
            _figure(
                figure_id,
                group,
                box_plot(group, result.programs, result.runs[group.key], figure_id),
                f"{group.label}: deviation of every run per program (whiskers at 1.5 IQR).",
            )
        )
    return out


def _anytime_curves(result: ResultSet) -> List[str]:
    out = []
    for group in result.groups:
        bands = anytime_bands(result, group)
        if bands:
            figure_id = "anytime-" + group.key
            out.append(
                _figure(
                    figure_id,
                    group,
                    anytime_plot(group, result.programs, bands, figure_id),
                    f"{group.label}: best-so-far deviation over the elapsed time of the replication.",
                )
            )
    return out


def _section(key: str, title: str, body: List[str]) -> str:
    text = "\n".join(body)
    return f'<section id="section-{key}">\n<h2>{html.escape(title)}</h2>\n{text}\n</section>'


def render_page(title: str, inputs: str, tables: Sequence[Table], result: ResultSet) -> str:
    sections = [_section(table.key, table.title, [html_table(table)]) for table in tables]
    if len(result.programs) >= 3:
        diagrams = _rank_diagrams(result) or [
            '<p class="empty">Fewer than two instances were run by every setting, so there are no ranks to show.</p>'
        ]
        # Beside the tests whose verdicts its bars draw.
        after = next(k for k, table in enumerate(tables) if table.key == "pairwise") + 1
        sections.insert(
            after,
            _section(
                "ranks",
                "Critical-difference diagrams",
                [
                    '<p class="note">Per group and over all instances, the average rank of each setting on the '
                    "instances every setting ran (ranked by mean deviation per instance, 1 = best, at the left); a "
                    "thick bar joins each maximal run of settings adjacent in rank that no Holm-corrected pairwise "
                    "Wilcoxon test separates at 0.05.</p>",
                    '<div class="figures">',
                ]
                + diagrams
                + ["</div>"],
            ),
        )
    sections.append(
        _section(
            "boxplots", "Deviation per group and program", ['<div class="figures">'] + _box_plots(result) + ["</div>"]
        )
    )
    curves = _anytime_curves(result)
    if curves:
        body = (
            [
                '<p class="note">Per group and program, the median (line) and the 25th-75th percentile band '
                "(shaded) of the best deviation found so far, over the replications with a trace, as step "
                "functions. A curve starts once every one of its replications has started its search; a "
                "replication keeps its final value "
                "until the last of them ends. The time axis is linear below 1 ms and logarithmic above; where steps "
                "crowd, one step per thousandth of the axis is drawn.</p>",
                '<div class="figures">',
            ]
            + curves
            + ["</div>"]
        )
    else:
        body = ['<p class="empty">No traces were given (--traces), so there are no anytime curves.</p>']
    sections.append(_section("anytime", "Anytime curves", body))
    return "\n".join(
        [
            "<!DOCTYPE html>",
            '<html lang="en">',
            "<head>",
            '<meta charset="utf-8">',
            f"<title>{html.escape(title)}</title>",
            f"<style>{STYLE}</style>",
            "</head>",
            "<body>",
            f"<h1>{html.escape(title)}</h1>",
            f'<p class="note">{html.escape(inputs)}</p>',
            *sections,
            "</body>",
            "</html>",
            "",
        ]
    )

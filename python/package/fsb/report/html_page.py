"""The self-contained report page: tables, then figures as inline SVG, each in a <figure> with an id."""

import html

from .figures import anytime_bands, anytime_plot, box_plot
from .table_formats import html_table

STYLE = """
body { font-family: sans-serif; margin: 2em auto; max-width: 70em; padding: 0 1em; color: #222; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { padding: 0.2em 0.7em; border-bottom: 1px solid #ccc; text-align: left; vertical-align: top; }
th { border-bottom: 2px solid #444; }
.num { text-align: right; font-variant-numeric: tabular-nums; }
.note, .empty { font-size: 0.9em; color: #444; max-width: 60em; }
details code { display: block; max-width: 40em; white-space: normal; word-break: break-word; }
.figures { display: flex; flex-wrap: wrap; gap: 1em; }
figure { margin: 0; }
figure svg { max-width: 100%; height: auto; }
figcaption { font-size: 0.85em; color: #444; }
sup { line-height: 0; }
"""


def _figure(figure_id, group, svg, caption):
    return '<figure id="%s" data-group="%s">\n%s\n<figcaption>%s</figcaption>\n</figure>' % (
        figure_id,
        html.escape(group.label),
        svg,
        html.escape(caption),
    )


def _box_plots(result):
    out = []
    for group in result.groups:
        figure_id = "box-" + group.key
        out.append(
            _figure(
                figure_id,
                group,
                box_plot(group, result.programs, result.runs[group.key], figure_id),
                "%s: deviation of every run per program (whiskers at 1.5 IQR)." % group.label,
            )
        )
    return out


def _anytime_curves(result):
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
                    "%s: best-so-far deviation over the elapsed time of the replication." % group.label,
                )
            )
    return out


def _section(key, title, body):
    return '<section id="section-%s">\n<h2>%s</h2>\n%s\n</section>' % (key, html.escape(title), "\n".join(body))


def render_page(title, inputs, tables, result):
    sections = [_section(table.key, table.title, [html_table(table)]) for table in tables]
    sections.append(
        _section(
            "boxplots", "Deviation per group and program", ['<div class="figures">'] + _box_plots(result) + ["</div>"]
        )
    )
    curves = _anytime_curves(result)
    if curves:
        body = (
            [
                '<p class="note">Per group and program, the median (line) and the 25th-75th percentile band of the '
                "best deviation found so far, over the replications with a trace, as step functions. A curve starts "
                "once every one of its replications has started its search; a replication keeps its final value "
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
            "<title>%s</title>" % html.escape(title),
            "<style>%s</style>" % STYLE,
            "</head>",
            "<body>",
            "<h1>%s</h1>" % html.escape(title),
            '<p class="note">%s</p>' % html.escape(inputs),
            *sections,
            "</body>",
            "</html>",
            "",
        ]
    )

"""assert_svg_file_drawn on a drawing shaped like the Gantt chart: lanes of bars in groups with data
attributes, a white background and a hatching pattern. It passes on a whole chart and catches a bar
outside the drawing, a hidden bar and a blank drawing. The programs' own chart is opened the same
way when FSB_GANTT_SAMPLE names the program that writes the sample chart (CTest sets it)."""

import os
import subprocess

import pytest

from drawing_checks import assert_svg_file_drawn

BARS = "g[data-job] rect"


def gantt_like(bars, extra=""):
    """bars: (job, machine, start, finish) in pixels; each a processing bar and a blocking bar after it."""
    rows = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="600" height="200" viewBox="0 0 600 200">',
        '<defs><pattern id="blocking" patternUnits="userSpaceOnUse" width="6" height="6">'
        '<path d="M0 6L6 0" stroke="#000000" stroke-opacity="0.28"/></pattern></defs>',
        '<rect width="600" height="200" fill="#ffffff"/>',
        '<text x="12" y="24" font-size="16">chart</text>',
    ]
    for job, machine, start, finish in bars:
        colour = "#%02x%02x%02x" % (40 + 50 * job % 200, 90 + 30 * job % 150, 200 - 20 * job % 180)
        y = 40 + 30 * machine
        rows.append(
            '<g data-job="%d" data-machine="%d"><title>job %d</title>'
            '<rect x="%g" y="%g" width="%g" height="20" fill="%s"/>'
            '<rect x="%g" y="%g" width="6" height="20" fill="url(#blocking)"/></g>'
            % (job, machine, job, start, y, finish - start, colour, finish, y)
        )
    rows += [extra, "</svg>", ""]
    return "\n".join(rows)


def schedule(jobs=6, machines=4):
    return [
        (job, machine, 20 + 40 * (job + machine), 52 + 40 * (job + machine))
        for job in range(jobs)
        for machine in range(machines)
    ]


def test_a_whole_chart_passes(browser, tmp_path):
    path = tmp_path / "chart.svg"
    path.write_text(gantt_like(schedule()))
    page = assert_svg_file_drawn(browser, str(path), BARS)
    assert len(page.drawn_elements(BARS)) == 2 * 6 * 4


@pytest.mark.parametrize(
    "bars, extra, message",
    [
        (schedule() + [(9, 0, 640, 700)], "", "2 of 50 not drawn"),
        (schedule(), '<style>g[data-job="3"] rect { visibility: hidden; }</style>', "8 of 48 not drawn"),
        ([], "", "nothing of it is on the page"),
        # Bars drawn, but painted over: what the reader sees is blank.
        (schedule(), '<rect width="600" height="200" fill="#ffffff"/>', "looks blank"),
    ],
    ids=["bar beyond the right edge", "hidden bars", "no bars", "covered"],
)
def test_what_a_reader_would_miss_fails(browser, tmp_path, bars, extra, message):
    path = tmp_path / "chart.svg"
    path.write_text(gantt_like(bars, extra))
    with pytest.raises(AssertionError, match=message):
        assert_svg_file_drawn(browser, str(path), BARS)


def test_an_svg_the_browser_cannot_read_fails(browser, tmp_path):
    path = tmp_path / "broken.svg"
    path.write_text(gantt_like(schedule()).replace("</svg>", ""))
    with pytest.raises(AssertionError):
        assert_svg_file_drawn(browser, str(path), BARS)


@pytest.mark.skipif(not os.environ.get("FSB_GANTT_SAMPLE"), reason="FSB_GANTT_SAMPLE (gantt_sample's path) not set")
def test_the_sample_gantt_chart_shows_every_bar(browser, tmp_path):
    path = str(tmp_path / "gantt.svg")
    subprocess.run([os.environ["FSB_GANTT_SAMPLE"], path], check=True)
    page = assert_svg_file_drawn(browser, path, BARS)
    # Each of the 20 x 5 operations has its group; a group without a drawn bar is an operation of no
    # time and no blocking, which the sample schedule does not have.
    groups = page.evaluate(
        "() => Array.from(document.querySelectorAll('g[data-job]'), "
        "(group) => group.querySelectorAll('rect').length)"
    )
    assert len(groups) == 100 and min(groups) >= 1

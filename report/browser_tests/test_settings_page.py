"""The report of four settings from real runs (tosken's defaults and a tuned setting, varnel, ig),
opened in a browser: its labels readable, its box plots, critical-difference diagrams and wide table
drawn, nothing overlapping."""

import os
import subprocess
import sys

import pytest

from drawing_checks import assert_all_drawn, assert_not_blank
from real_runs import SETTINGS, program_directory, report_arguments, run_settings

REPORT_PY = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "report.py")
NAMES = ["tosken (defaults)", "tosken (tuned)", "varnel", "ig"]
GROUPS = ["b00", "b01", "b02"]

TEXT_BOXES = """(selector) => Array.from(document.querySelectorAll(selector), (text) => {
  const r = text.getBoundingClientRect();
  return {text: text.textContent, x: r.left, y: r.top, right: r.right, bottom: r.bottom};
})"""


@pytest.fixture(scope="module")
def settings_page(browser, tmp_path_factory):
    if not all(os.path.exists(os.path.join(program_directory(), program)) for program, _, _ in SETTINGS):
        pytest.skip("the programs are not built in %s" % program_directory())
    directory = str(tmp_path_factory.mktemp("settings-page"))
    output = os.path.join(directory, "out")
    arguments = report_arguments(*run_settings(directory))
    subprocess.run([sys.executable, REPORT_PY, *arguments, "--output-dir", output], check=True)
    return browser.open(os.path.join(output, "report.html"), width=1200, height=900)


def _overlapping(boxes):
    return [
        (a["text"], b["text"])
        for k, a in enumerate(boxes)
        for b in boxes[k + 1 :]
        if a["x"] < b["right"] and b["x"] < a["right"] and a["y"] < b["bottom"] and b["y"] < a["bottom"]
    ]


def test_the_figures_of_four_settings_are_there_and_drawn(settings_page, tmp_path):
    assert settings_page.errors() == []
    # Nothing, the wide tables of four settings included, sticks out to the right.
    assert settings_page.evaluate("() => document.documentElement.scrollWidth <= innerWidth")
    figures = settings_page.evaluate("() => Array.from(document.querySelectorAll('figure'), (f) => f.id)")
    expected = ["cd-" + group for group in GROUPS] + ["cd-all"]
    expected += ["box-" + group for group in GROUPS] + ["anytime-" + group for group in GROUPS]
    assert figures == expected
    width = settings_page.evaluate("() => document.querySelector('body').getBoundingClientRect().width")
    for figure_id in figures:
        [svg] = settings_page.drawn_elements("#%s svg" % figure_id)
        # As wide as the page's text.
        assert svg["visible"] and svg["width"] > 0.9 * width - 40, (figure_id, svg["width"], width)
        assert_all_drawn(
            [s for s in settings_page.drawn_elements("#%s svg path:not(defs *, clipPath *)" % figure_id) if s["sized"]],
            figure_id,
        )
        png = settings_page.screenshot({name: svg[name] for name in ("x", "y", "width", "height")})
        (tmp_path / (figure_id + ".png")).write_bytes(png)
        assert_not_blank(png, "%s (%s)" % (figure_id, tmp_path), min_ink=0.005)


def test_no_two_labels_overlap(settings_page):
    for group in GROUPS:
        # A tick's group: its mark and its label, the setting's name (wrapped) and its number of runs.
        ticks = settings_page.evaluate(TEXT_BOXES, "#box-%s svg g[id*='-xtick_']" % group)
        shown = " ".join(" ".join(tick["text"].split()) for tick in ticks)
        assert shown == " ".join(name + " 50 runs" for name in NAMES)
        assert _overlapping(ticks) == [], group
    for figure_id in ["cd-" + group for group in GROUPS] + ["cd-all"]:
        labels = settings_page.evaluate(TEXT_BOXES, "#%s svg text" % figure_id)
        [svg] = settings_page.evaluate(TEXT_BOXES, "#%s svg" % figure_id)
        assert [label["text"] for label in labels if label["x"] < svg["x"] or label["right"] > svg["right"]] == []
        assert sorted(label["text"].rsplit(" (", 1)[0] for label in labels if " (" in label["text"][-7:]) == sorted(
            NAMES
        ), figure_id
        assert _overlapping(labels) == [], figure_id
    for group in GROUPS:
        legend = settings_page.evaluate(TEXT_BOXES, "#anytime-%s svg g[id*='legend'] text" % group)
        assert [entry["text"] for entry in legend] == [name + " (50 runs)" for name in NAMES]


def test_the_wide_table_names_every_setting_and_marks_the_best_of_each_row(settings_page):
    table = settings_page.evaluate(
        """() => { const t = document.querySelector('#wide');
        return {head: Array.from(t.tHead.rows[0].cells, (c) => c.textContent),
                rows: Array.from(t.tBodies[0].rows, (r) => ({group: r.cells[0].textContent,
                  bold: r.querySelectorAll('strong').length}))}; }"""
    )
    assert table["head"] == ["Group"] + NAMES
    assert [row["group"] for row in table["rows"]] == ["20x5", "20x10", "20x20", "All instances"]
    assert all(row["bold"] >= 1 for row in table["rows"])

"""The report page of a realistic run, opened in a browser and looked at as a reader would."""

import os
import subprocess
import sys

import pytest

from drawing_checks import assert_all_drawn, assert_not_blank, decode, is_ink
from realistic_runs import write_runs

REPORT_PY = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "report.py")
EXPECTED_FIGURES = [
    "box-b00",
    "box-b04",
    "box-b08",
    "box-f00",
    "anytime-b00",
    "anytime-b04",
    "anytime-b08",
    "anytime-f00",
]

LAYOUT = """() => {
  const box = (element) => { const r = element.getBoundingClientRect();
    return {x: r.left + scrollX, y: r.top + scrollY, width: r.width, height: r.height, right: r.right + scrollX}; };
  return {
    title: document.title, ready: document.readyState,
    pageWidth: document.documentElement.scrollWidth, windowWidth: innerWidth,
    figures: Array.from(document.querySelectorAll('figure'), (figure) => ({
      id: figure.id, box: box(figure), svgs: Array.from(figure.querySelectorAll('svg'), box),
      caption: figure.querySelector('figcaption') ? figure.querySelector('figcaption').textContent : null})),
    tables: Array.from(document.querySelectorAll('table'), (table) => ({
      section: table.closest('section').id, box: box(table), rows: table.rows.length})),
  };
}"""

OPEN_FOLD_OUTS = """() => Array.from(document.querySelectorAll('details'), (details) => {
  details.open = true;
  const code = details.querySelector('code').getBoundingClientRect();
  return {summary: details.querySelector('summary').textContent, width: code.width, height: code.height,
          right: code.right, text: details.querySelector('code').textContent};
})"""


@pytest.fixture(scope="module")
def report_page(browser, tmp_path_factory):
    directory = tmp_path_factory.mktemp("report-page")
    results, trace = write_runs(str(directory))
    output = os.path.join(str(directory), "out")
    subprocess.run([sys.executable, REPORT_PY, results, "--traces", trace, "--output-dir", output], check=True)
    return browser.open(os.path.join(output, "report.html"), width=1400, height=900)


@pytest.fixture(scope="module")
def layout(report_page):
    return report_page.evaluate(LAYOUT)


def test_the_page_loads_without_an_error(report_page, layout):
    assert layout["ready"] == "complete"
    assert layout["title"] == "Flow shop with blocking, total flowtime: results"
    assert report_page.errors() == []


def test_nothing_sticks_out_to_the_right(layout):
    assert layout["pageWidth"] <= layout["windowWidth"]
    for figure in layout["figures"]:
        assert figure["box"]["right"] <= layout["windowWidth"], figure["id"]


def test_every_table_is_shown_with_its_rows(layout):
    # Deviation, the wide table, paired comparison, references improved, failed checks, programs and their
    # parameters.
    assert [table["section"] for table in layout["tables"]] == [
        "section-deviation",
        "section-wide",
        "section-paired",
        "section-improved",
        "section-failed",
        "section-settings",
    ]
    assert [table["rows"] for table in layout["tables"]] == [1 + 8, 1 + 4 + 1, 1 + 4, 1 + 2, 1 + 1, 1 + 2]
    for table in layout["tables"]:
        assert table["box"]["width"] > 0 and table["box"]["height"] > 0, table


def test_every_figure_shows_one_drawn_svg_inside_it(report_page, layout):
    assert [figure["id"] for figure in layout["figures"]] == EXPECTED_FIGURES
    for figure in layout["figures"]:
        [svg] = figure["svgs"]
        outer = figure["box"]
        assert svg["width"] > 100 and svg["height"] > 100, figure
        assert outer["x"] <= svg["x"] and svg["right"] <= outer["right"], figure
        assert figure["caption"], figure
    # Matplotlib draws boxes, whiskers, steps and bands as paths (the ones in <defs> and <clipPath>
    # are templates, not drawn themselves). A whisker of no length has no box; every shape with one
    # must lie in its drawing, and most must have one.
    for figure_id in EXPECTED_FIGURES:
        shapes = report_page.drawn_elements("#%s svg :is(path, use):not(defs *, clipPath *)" % figure_id)
        assert_all_drawn([shape for shape in shapes if shape["sized"]], figure_id)
        assert sum(shape["sized"] for shape in shapes) >= 0.9 * len(shapes), figure_id


def _program_pixels(png):
    """Pixels in varnel's blue and in tosken's red (lines, or faces at partial opacity over white)."""
    blue = red = 0
    for r, g, b in decode(png).pixels():
        blue += b - r > 50 and is_ink((r, g, b))
        red += r - g > 60 and abs(g - b) < 30
    return blue, red


def test_every_figure_is_visibly_drawn_with_both_programs(report_page, layout, tmp_path):
    for figure in layout["figures"]:
        [svg] = figure["svgs"]
        png = report_page.screenshot({name: svg[name] for name in ("x", "y", "width", "height")})
        (tmp_path / (figure["id"] + ".png")).write_bytes(png)
        assert_not_blank(png, "%s (%s)" % (figure["id"], tmp_path))
        blue, red = _program_pixels(png)
        assert blue > 50 and red > 50, "%s shows %d varnel and %d tosken pixels (%s)" % (
            figure["id"],
            blue,
            red,
            tmp_path,
        )


def test_the_whole_page_screenshot_is_not_blank(report_page, tmp_path):
    png = report_page.screenshot()
    (tmp_path / "report.png").write_bytes(png)
    image = decode(png)
    assert image.width == 1400 and image.height > 2000
    assert_not_blank(png, "the page (%s)" % tmp_path, step=2)


def test_the_sequences_fold_out_within_the_window(report_page, layout):
    fold_outs = report_page.evaluate(OPEN_FOLD_OUTS)
    assert [fold_out["summary"] for fold_out in fold_outs] == [
        "varnel replication 0, 20 jobs",
        "varnel replication 1, 50 jobs",
    ]
    for fold_out in fold_outs:
        assert fold_out["width"] > 0 and fold_out["height"] > 0, fold_out
        assert fold_out["right"] <= layout["windowWidth"], fold_out
        assert len(fold_out["text"].split()) == int(fold_out["summary"].split(", ")[1].split()[0])

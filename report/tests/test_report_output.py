"""The page's structure, its figures, and byte-identical output for the same inputs."""

import collections
import os
import random
import re
import subprocess
import sys

from conftest import REPORT_PY, page_figures, read_page, result_row, write_results, write_traces


def runs_with_traces(tmp_path, shuffle_seed=None):
    """Both programs on instances of two groups; traces for group 20x5 only (and not for one run)."""
    draw = random.Random(3)
    rows, traces = [], []
    for program in ("varnel", "tosken"):
        for instance in (0, 1, 30):
            for replication in range(3):
                reference = 10000 + 100 * instance
                flowtime = reference + draw.randint(-10, 40)
                rows.append(result_row(program, instance, replication, flowtime, total_time=10.0))
                if instance < 10 and (program, instance, replication) != ("tosken", 1, 2):
                    start = flowtime + draw.randint(100, 300)
                    points = [(draw.uniform(0, 5), start)]
                    while points[-1][1] > flowtime:
                        points.append((points[-1][0] + draw.uniform(0, 900), max(flowtime, points[-1][1] - 60)))
                    traces.append((program, instance, replication, points))
    if shuffle_seed is not None:
        random.Random(shuffle_seed).shuffle(rows)
        random.Random(shuffle_seed).shuffle(traces)
    return (write_results(tmp_path / "results.csv", rows), write_traces(tmp_path / "trace.csv", traces))


def test_every_figure_has_an_id_and_one_svg_and_the_page_is_self_contained(tmp_path, run_report):
    results_file, trace_file = runs_with_traces(tmp_path)
    status, _, output = run_report(results_file, "--traces", trace_file)
    assert status == 0
    page = read_page(output)
    figures = page_figures(page)
    assert [figure_id for figure_id, _ in figures] == ["box-b00", "box-b03", "anytime-b00"]
    for _, body in figures:
        assert body.count("<svg") == 1 and body.count("</svg>") == 1
        assert "<path" in body or "<use" in body
    # tosken's run without a trace is not in its curve.
    assert "varnel (6 runs)" in page and "tosken (5 runs)" in page
    ids = re.findall(r'\sid="([^"]+)"', page)
    assert [key for key, count in collections.Counter(ids).items() if count > 1] == []
    assert set(re.findall(r'(?:url\(#|href="#)([^)"]+)', page)) <= set(ids)
    assert not re.search(r"<(script|link|img|iframe)\b|\bsrc=|@import|<\?xml|<!DOCTYPE svg", page)
    assert set(re.findall(r"https?://[^\"'\s)]+", page)) <= {
        "http://www.w3.org/2000/svg",
        "http://www.w3.org/1999/xlink",
    }


def test_without_traces_the_page_says_so(tmp_path, run_report):
    results_file, _ = runs_with_traces(tmp_path)
    status, _, output = run_report(results_file)
    assert status == 0
    page = read_page(output)
    assert [figure_id for figure_id, _ in page_figures(page)] == ["box-b00", "box-b03"]
    assert "No traces were given (--traces)" in page


def outputs(directory):
    return {
        name: open(os.path.join(directory, name), "rb").read() for name in ("report.html", "tables.md", "tables.tex")
    }


def test_same_inputs_give_byte_identical_files_whatever_the_row_order(tmp_path):
    def run(name, hash_seed):
        command = [sys.executable, REPORT_PY, "results.csv", "--traces", "trace.csv", "--output-dir", name]
        subprocess.run(command, cwd=tmp_path, check=True, env=dict(os.environ, PYTHONHASHSEED=hash_seed))
        return outputs(tmp_path / name)

    runs_with_traces(tmp_path)
    first = run("first", "1")
    assert run("second", "2") == first
    runs_with_traces(tmp_path, shuffle_seed=5)
    assert run("shuffled", "3") == first


def test_collapsed_boxes_show_their_points_in_each_programs_colour_and_the_files_written_are_named(tmp_path, capsys):
    import report

    # Group 20 x 5: every run reaches its reference (a box that is a line); group 50 x 5 spreads.
    rows = [
        result_row(program, instance, replication, 10000 + 100 * instance + (replication * 7 if instance >= 30 else 0))
        for program in ("varnel", "tosken")
        for instance in (0, 1, 30)
        for replication in range(4)
    ]
    output = tmp_path / "out"
    assert report.main([write_results(tmp_path / "results.csv", rows), "--output-dir", str(output)]) == 0
    assert capsys.readouterr().out == "report.py: wrote %s, %s, %s\n" % tuple(
        os.path.join(str(output), name) for name in ("report.html", "tables.md", "tables.tex")
    )
    figures = dict(page_figures(read_page(str(output))))
    collapsed, spread = figures["box-b00"], figures["box-b03"]
    # The points: one collection per program, in its colour.
    assert collapsed.count('id="box-b00-PathCollection_') == 2
    assert "fill: #1f77b4" in collapsed and "fill: #d62728" in collapsed
    assert "PathCollection" not in spread

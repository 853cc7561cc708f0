import os
import re
import sys

import pytest

REPORT_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, REPORT_DIR)

import report  # noqa: E402  (the checkout's launcher: it makes fsb.report importable)
from fsb.report.instance_groups import BENCHMARK_GROUP_SIZES, benchmark_name  # noqa: E402
from fsb.report.results_rows import (  # noqa: E402
    HEADER,
    OLD_HEADER,
    OLDER_TRACE_HEADER,
    PARAMETERLESS_HEADER,
    STEPLESS_HEADER,
    PARAMETERLESS_TRACE_HEADER,
    TRACE_HEADER,
)  # noqa: E402

REPORT_PY = os.path.join(REPORT_DIR, "report.py")


def result_row(
    program,
    instance,
    replication,
    flowtime,
    reference="benchmark",
    name=None,
    size=None,
    check="pass",
    time_to_best=1.0,
    total_time=2.0,
    clock="wall",
    budget_ms=None,
    iterations="",
    steps=7,
    permutation=None,
    seed=None,
    parameters="p=1",
):
    """One results row as a dict of fields; benchmark ids get their name, size and a made-up reference."""
    jobs, machines = size or BENCHMARK_GROUP_SIZES[instance // 10]
    if reference == "benchmark":
        reference = 10000 + 100 * instance
    return {
        "program": program,
        "instance": instance,
        "instance_name": name or benchmark_name(instance),
        "replication": replication,
        "seed": 100 + replication if seed is None else seed,
        "jobs": jobs,
        "machines": machines,
        "clock": clock,
        "budget_ms": budget_ms if budget_ms is not None else jobs * machines * 100.0,
        "iterations": iterations,
        "steps": steps,
        "flowtime": flowtime,
        "reference": "" if reference is None else reference,
        "rpd": "" if reference is None else repr((flowtime - reference) * 100.0 / reference),
        "check": check,
        "time_to_best_s": time_to_best,
        "total_time_s": total_time,
        "permutation": " ".join(str(job) for job in (permutation or range(jobs))),
        "parameters": parameters,
    }


def write_results(path, rows, old=False, parameterless=False, stepless=False):
    header = OLD_HEADER if old else PARAMETERLESS_HEADER if parameterless else STEPLESS_HEADER if stepless else HEADER
    names = header.split(",")
    lines = [header] + [",".join(str(row[name]) for name in names) for row in rows]
    path.write_text("\n".join(lines) + "\n")
    return str(path)


def write_traces(path, traces, layout="current"):
    """traces: (program, instance, replication, [(elapsed_ms, flowtime), ...][, parameters]); elapsed_us
    written as the programs write it, in whole microseconds, and the parameters (default "p=1", as
    result_row's) in the current layout; "parameterless" leaves the parameters out, "older" both."""
    header = {"current": TRACE_HEADER, "parameterless": PARAMETERLESS_TRACE_HEADER, "older": OLDER_TRACE_HEADER}
    lines = [header[layout]]
    for program, instance, replication, points, *setting in traces:
        lines += [
            "%s,%d,%s,%d,%r,%d,%d"
            % (program, instance, benchmark_name(instance), replication, int(elapsed), step, flowtime)
            + ("" if layout == "older" else ",%d" % round(elapsed * 1000))
            + ("," + (setting[0] if setting else "p=1") if layout == "current" else "")
            for step, (elapsed, flowtime) in enumerate(points)
        ]
    path.write_text("\n".join(lines) + "\n")
    return str(path)


@pytest.fixture
def run_report(tmp_path, capsys, monkeypatch):
    """Runs the tool in-process; returns (exit status, stderr, output dir). The rows of these tests are made
    up, so the Python module fsb, which would recompute their flowtimes, is kept out of reach even where it
    is installed (test_flowtime_check.py runs the report with it)."""
    monkeypatch.setitem(sys.modules, "fsb._fsb", None)

    def run(*arguments, output_dir=None):
        output = str(output_dir or tmp_path / "out")
        status = report.main([str(argument) for argument in arguments] + ["--output-dir", output])
        return status, capsys.readouterr().err, output

    return run


def markdown_tables(text):
    """Title -> list of rows (dicts by column name) of every table in tables.md."""
    tables, title = {}, None
    for line in text.splitlines():
        if line.startswith("## "):
            title = line[3:]
        elif line.startswith("| ") and title is not None:
            cells = [re.sub(r"\\(.)", r"\1", cell.strip()) for cell in re.split(r"(?<!\\)\|", line.strip()[1:-1])]
            if title not in tables:
                tables[title] = {"columns": cells, "rows": []}
            elif not set(line) <= set("|:- "):
                tables[title]["rows"].append(dict(zip(tables[title]["columns"], cells)))
    return {key: value["rows"] for key, value in tables.items()}


def read_tables(output_dir):
    with open(os.path.join(output_dir, "tables.md"), encoding="utf-8") as stream:
        return markdown_tables(stream.read())


def read_page(output_dir):
    with open(os.path.join(output_dir, "report.html"), encoding="utf-8") as stream:
        return stream.read()


def page_figures(page):
    return re.findall(r'<figure id="([^"]+)"[^>]*>(.*?)</figure>', page, re.DOTALL)

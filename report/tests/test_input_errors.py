"""User errors: one line on stderr, exit status 2, nothing written."""

import os
import subprocess
import sys

import pytest

from conftest import REPORT_PY, result_row, write_results, write_traces
from fsb.report.results_rows import HEADER, OLD_HEADER

GOOD = result_row("varnel", 0, 0, 10010)


def line(**changes):
    row = dict(GOOD, **dict({"seed": 100 + changes.get("replication", 0)}, **changes))
    return ",".join(str(row[name]) for name in HEADER.split(","))


def results(*lines, header=HEADER):
    return "\n".join((header,) + lines) + "\n"


TRACES = {
    "trace without results row": [("tosken", 0, 0, [(1.0, 10010)])],
    "trace ends elsewhere": [("varnel", 0, 0, [(1.0, 10500), (2.0, 10011)])],
    "trace rises": [("varnel", 0, 0, [(1.0, 10500), (2.0, 10600), (3.0, 10010)])],
    "trace goes back in time": [("varnel", 0, 0, [(2.0, 10500), (1.0, 10010)])],
    "repeated trace": [("varnel", 0, 0, [(1.0, 10010)])],
}

# (name, {file: text, bytes or traces}, results files, trace files, expected message after "report.py: error: ")
CASES = [
    ("missing file", {}, ["absent.csv"], [], "{d}/absent.csv: no such file"),
    ("empty file", {"r.csv": ""}, ["r.csv"], [], "{d}/r.csv:1: empty file, expected a header line"),
    (
        "unknown header after blank lines",
        {"r.csv": "\n\na,b\n1,2\n"},
        ["r.csv"],
        [],
        "{d}/r.csv:3: not a results header (expected '%s')" % HEADER,
    ),
    (
        "trace given as results",
        {"t.csv": []},
        ["t.csv"],
        [],
        "{d}/t.csv:1: a trace file, not a results file (give traces after --traces)",
    ),
    (
        "results given as trace",
        {"r.csv": results(line())},
        ["r.csv"],
        ["r.csv"],
        "{d}/r.csv:1: a results file, not a trace file",
    ),
    ("no rows", {"r.csv": results()}, ["r.csv"], [], "no results rows in {d}/r.csv"),
    (
        "field count",
        {"r.csv": results(line(), line(replication=1) + ",extra")},
        ["r.csv"],
        [],
        "{d}/r.csv:3: expected 19 fields, found 20",
    ),
    (
        "a row under a later header of another layout",
        {"r.csv": results(line(), OLD_HEADER, line(replication=1))},
        ["r.csv"],
        [],
        "{d}/r.csv:4: expected 14 fields, found 19",
    ),
    (
        "program",
        {"r.csv": results(line(program="Other one"))},
        ["r.csv"],
        [],
        "{d}/r.csv:2: program is not a program name: 'Other one'",
    ),
    (
        "flowtime",
        {"r.csv": results(line(flowtime="12a"))},
        ["r.csv"],
        [],
        "{d}/r.csv:2: flowtime is not an integer of at least 0: '12a'",
    ),
    (
        "budget",
        {"r.csv": results(line(budget_ms="nan"))},
        ["r.csv"],
        [],
        "{d}/r.csv:2: budget_ms is not a number above 0: 'nan'",
    ),
    (
        "seed",
        {"r.csv": results(line(replication=3, seed=2))},
        ["r.csv"],
        [],
        "{d}/r.csv:2: seed is not a first seed + replication",
    ),
    ("parameters", {"r.csv": results(line(parameters=""))}, ["r.csv"], [], "{d}/r.csv:2: parameters is empty"),
    (
        "time to best above the total",
        {"r.csv": results(line(time_to_best_s=3.0))},
        ["r.csv"],
        [],
        "{d}/r.csv:2: time_to_best_s 3.0 is above total_time_s 2.0",
    ),
    (
        "negative time",
        {"r.csv": results(line(time_to_best_s=-1.0))},
        ["r.csv"],
        [],
        "{d}/r.csv:2: time_to_best_s is not a number at least 0: '-1.0'",
    ),
    ("clock", {"r.csv": results(line(clock="tick"))}, ["r.csv"], [], "{d}/r.csv:2: clock is not wall or cpu: 'tick'"),
    (
        "rpd mismatch",
        {"r.csv": results(line(rpd="0.5"))},
        ["r.csv"],
        [],
        "{d}/r.csv:2: rpd 0.5 is not (flowtime - reference) * 100 / reference = 0.1",
    ),
    (
        "reference without rpd",
        {"r.csv": results(line(rpd=""))},
        ["r.csv"],
        [],
        "{d}/r.csv:2: reference and rpd must be both given or both empty",
    ),
    (
        "permutation length",
        {"r.csv": results(line(permutation="0 1 2"))},
        ["r.csv"],
        [],
        "{d}/r.csv:2: permutation does not hold 20 job indices separated by spaces",
    ),
    (
        "passed check, no permutation",
        {"r.csv": results(line(permutation=" ".join(["0"] * 20)))},
        ["r.csv"],
        [],
        "{d}/r.csv:2: permutation is not an order of the jobs 0-19 although its check passed",
    ),
    (
        "old layout, file instance",
        {
            "r.csv": results(
                ",".join(str(result_row("varnel", 150, 0, 10, size=(20, 5))[name]) for name in OLD_HEADER.split(",")),
                header=OLD_HEADER,
            )
        },
        ["r.csv"],
        [],
        "{d}/r.csv:2: instance 150 is not a benchmark id 0-149, the only ones this older layout holds",
    ),
    (
        "repeated run",
        {"a.csv": results(line()), "b.csv": results(line(replication=1), line())},
        ["a.csv", "b.csv"],
        [],
        "{d}/b.csv:3: varnel instance 0 replication 0 repeats {d}/a.csv:2",
    ),
    (
        "instance conflict",
        {"a.csv": results(line()), "b.csv": results(line(program="tosken", instance_name="x"))},
        ["a.csv", "b.csv"],
        [],
        "{d}/b.csv:2: instance 0 is 'x' 20x5 with reference 10000 here but 'ta001' 20x5 with "
        "reference 10000 at {d}/a.csv:2; rows of different instance sets cannot be compared",
    ),
    (
        "budget conflict",
        {"r.csv": results(line(), line(program="tosken", iterations=50))},
        ["r.csv"],
        [],
        "{d}/r.csv:3: instance 0 ran under wall clock, budget 10000 ms, 50 iterations here but under wall clock, "
        "budget 10000 ms at {d}/r.csv:2; runs under different budgets cannot be compared "
        "(--allow-mixed-budgets reports them anyway)",
    ),
    (
        "trace without results row",
        {"r.csv": results(line()), "t.csv": TRACES["trace without results row"]},
        ["r.csv"],
        ["t.csv"],
        "{d}/t.csv:2: the trace of tosken (p=1) instance 0 replication 0 has no row in the results files",
    ),
    (
        "trace ends elsewhere",
        {"r.csv": results(line()), "t.csv": TRACES["trace ends elsewhere"]},
        ["r.csv"],
        ["t.csv"],
        "{d}/t.csv:3: trace ends at flowtime 10011 but its results row {d}/r.csv:2 has 10010",
    ),
    (
        "trace rises",
        {"r.csv": results(line()), "t.csv": TRACES["trace rises"]},
        ["r.csv"],
        ["t.csv"],
        "{d}/t.csv:3: flowtime rises within the replication; a trace holds the best so far",
    ),
    (
        "trace goes back in time",
        {"r.csv": results(line()), "t.csv": TRACES["trace goes back in time"]},
        ["r.csv"],
        ["t.csv"],
        "{d}/t.csv:3: elapsed_us goes back in time within the replication",
    ),
    (
        "repeated trace",
        {"r.csv": results(line()), "t.csv": TRACES["repeated trace"], "u.csv": TRACES["repeated trace"]},
        ["r.csv"],
        ["t.csv", "u.csv"],
        "{d}/u.csv:2: the trace of varnel (p=1) instance 0 replication 0 repeats {d}/t.csv:2",
    ),
]


@pytest.mark.parametrize("name, files, result_files, trace_files, expected", CASES, ids=[case[0] for case in CASES])
def test_user_error_is_one_line_and_writes_nothing(
    tmp_path, run_report, name, files, result_files, trace_files, expected
):
    for file, content in files.items():
        if isinstance(content, list):
            write_traces(tmp_path / file, content)
        else:
            (tmp_path / file).write_bytes(content if isinstance(content, bytes) else content.encode())
    arguments = [tmp_path / file for file in result_files]
    if trace_files:
        arguments += ["--traces"] + [tmp_path / file for file in trace_files]
    status, error, output = run_report(*arguments)
    assert status == 2
    assert error == "report.py: error: %s\n" % expected.format(d=tmp_path)
    assert not os.path.exists(output)


def test_bad_arguments_and_output_dir(tmp_path, run_report):
    results_file = write_results(tmp_path / "r.csv", [GOOD])
    status, error, _ = run_report(results_file, "--colour")
    assert (status, error) == (2, "report.py: error: unrecognized arguments: --colour (see --help)\n")
    (tmp_path / "taken").write_text("")
    status, error, _ = run_report(results_file, output_dir=tmp_path / "taken")
    assert status == 2 and error.startswith("report.py: error: %s" % (tmp_path / "taken")) and error.count("\n") == 1


def test_program_entry_exit_status_and_help(tmp_path):
    run = subprocess.run(
        [sys.executable, REPORT_PY, str(tmp_path / "absent.csv"), "--output-dir", str(tmp_path / "out")],
        capture_output=True,
        text=True,
    )
    assert (run.returncode, run.stdout) == (2, "")
    assert run.stderr == "report.py: error: %s: no such file\n" % (tmp_path / "absent.csv")
    run = subprocess.run([sys.executable, REPORT_PY, str(tmp_path / "absent.csv")], capture_output=True, text=True)
    assert run.returncode == 2
    assert run.stderr == "report.py: error: the following arguments are required: --output-dir (see --help)\n"
    run = subprocess.run([sys.executable, REPORT_PY, "--help"], capture_output=True, text=True)
    assert run.returncode == 0
    for needle in (
        "RESULTS.csv",
        "--traces",
        "--output-dir",
        "report.html",
        "tables.md",
        "tables.tex",
        "exit status 2",
    ):
        assert needle in run.stdout

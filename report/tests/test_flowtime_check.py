"""The report recomputes each row's flowtime from its permutation with the programs' evaluation (the
Python module fsb), for benchmark instances and for the files given with --instance-file, and refuses a
row that disagrees. Run as a person runs it: report.py with PYTHONPATH at the build's python directory,
which FSB_PYTHON_DIR names (CTest sets it)."""

import os
import subprocess
import sys

import pytest

from conftest import REPORT_PY, read_page, result_row, write_results

PYTHON_DIR = os.environ.get("FSB_PYTHON_DIR")
needs_fsb = pytest.mark.skipif(not PYTHON_DIR, reason="FSB_PYTHON_DIR (the build's python directory) not set")

# A 3 x 2 shop: the sequence 1 0 2 has total flowtime 25, the identity 0 1 2 has 26.
SHOP = "3 2\n0 2 1 3\n0 4 1 1\n0 1 1 2\n"


# ta001: its stored reference, and the total flowtime of its jobs in index order.
TA001_REFERENCE = 14953
TA001_IN_ORDER = 20209


def report(tmp_path, *arguments):
    environment = dict(os.environ, PYTHONPATH=PYTHON_DIR or "", PYTHONDONTWRITEBYTECODE="1")
    run = subprocess.run(
        [sys.executable, REPORT_PY, *map(str, arguments), "--output-dir", str(tmp_path / "out")],
        capture_output=True,
        text=True,
        env=environment,
    )
    return run.returncode, run.stderr, str(tmp_path / "out")


def benchmark_rows(flowtime=TA001_IN_ORDER, reference=TA001_REFERENCE):
    """Two replications of ta001 in index order; the first one's flowtime as given, the reference of both
    (their rpd kept consistent, as an edit that knows the layout keeps it)."""
    return [result_row("tosken", 0, r, flowtime if r == 0 else TA001_IN_ORDER, reference=reference) for r in range(2)]


def shop_rows(flowtime, size=(3, 2)):
    return [
        result_row("tosken", 0, r, flowtime, reference=None, name="shop", size=size, permutation=[1, 0, 2])
        for r in range(2)
    ]


@needs_fsb
def test_rows_that_hold_their_permutations_flowtimes_are_reported_and_said_checked(tmp_path):
    write_results(tmp_path / "r.csv", benchmark_rows())
    status, err, out = report(tmp_path, tmp_path / "r.csv")
    assert (status, err) == (0, "")
    assert "the flowtime of every row was recomputed from its permutation" in read_page(out)


@needs_fsb
@pytest.mark.parametrize(
    "rows, expected",
    [
        (
            benchmark_rows(flowtime=1),
            "r.csv:2: flowtime 1 is not the total flowtime of the row's permutation, %d (instance ta001 of the "
            "benchmark)" % TA001_IN_ORDER,
        ),
        (benchmark_rows(reference=14948), "r.csv:2: reference 14948 is not that of ta001, %d" % TA001_REFERENCE),
    ],
    ids=["edited flowtime", "edited reference"],
)
def test_an_edited_benchmark_row_is_refused_by_file_and_line(tmp_path, rows, expected):
    path = write_results(tmp_path / "r.csv", rows)
    status, err, out = report(tmp_path, path)
    assert (status, err) == (2, "report.py: error: %s/%s\n" % (tmp_path, expected))
    assert not os.path.exists(out)


@needs_fsb
def test_file_instances_are_checked_when_their_files_are_given(tmp_path):
    (tmp_path / "shops").mkdir()
    (tmp_path / "shops" / "shop.txt").write_text(SHOP)
    (tmp_path / "shops" / "references.csv").write_text("shop,25\n")  # CSV files in a directory are not instances
    right = write_results(tmp_path / "right.csv", shop_rows(25))
    wrong = write_results(tmp_path / "wrong.csv", shop_rows(24))
    other_size = write_results(tmp_path / "size.csv", shop_rows(25, size=(3, 3)))

    status, err, out = report(tmp_path, wrong)
    assert (status, err) == (0, "")
    assert (
        "the flowtimes of 2 of the 2 rows that passed their check not recomputed, as their instances are not "
        "benchmark instances; give their files with --instance-file" in read_page(out)
    )
    for rows, code, message in [
        (right, 0, ""),
        (
            wrong,
            2,
            "report.py: error: %s:2: flowtime 24 is not the total flowtime of the row's permutation, 25 "
            "(instance shop of %s)\n" % (wrong, tmp_path / "shops" / "shop.txt"),
        ),
        (
            other_size,
            2,
            "report.py: error: %s:2: instance shop is 3x3, but 3x2 in %s\n"
            % (other_size, tmp_path / "shops" / "shop.txt"),
        ),
    ]:
        assert report(tmp_path, rows, "--instance-file", tmp_path / "shops")[:2] == (code, message)
    assert report(tmp_path, right, "--instance-file", tmp_path / "missing.txt")[:2] == (
        2,
        "report.py: error: --instance-file: [Errno 2] No such file or directory: '%s'\n" % (tmp_path / "missing.txt"),
    )


def test_without_the_module_the_page_counts_the_rows_not_checked(tmp_path, run_report):
    path = write_results(tmp_path / "r.csv", [result_row("tosken", 0, r, 10010) for r in range(2)])
    status, err, out = run_report(path)
    assert (status, err) == (0, "")
    assert "the flowtimes of 2 of the 2 rows that passed their check not recomputed, as the Python module fsb" in (
        read_page(out)
    )
    assert run_report(path, "--instance-file", path)[:2] == (
        2,
        "report.py: error: --instance-file: the Python module fsb cannot be imported (PYTHONPATH=BUILD/python)\n",
    )


def test_names_that_are_not_utf8_read_as_the_programs_write_them(tmp_path, run_report):
    """A results file written before names were made UTF-8 text holds the file name's raw bytes."""
    row = result_row("tosken", 0, 0, 26, reference=30, name="bad\\xff", size=(3, 2), permutation=[0, 1, 2])
    path = write_results(tmp_path / "r.csv", [row])
    with open(path, "rb") as stream:
        data = stream.read().replace(b"bad\\xff", b"bad\xff")
    with open(path, "wb") as stream:
        stream.write(data)
    status, err, out = run_report(path)
    assert (status, err) == (0, "")
    assert "<td>bad\\xff</td>" in read_page(out)

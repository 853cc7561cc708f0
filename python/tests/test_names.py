"""A name the file system gives, bytes that are not UTF-8 included, comes out as UTF-8 text from every
door: the instance's name, results and trace rows, fsb solve's JSON, fsb gantt's SVG, and what
fsb.read_results and the report read back."""

import json
import os
import pathlib
import shutil
import subprocess
import xml.etree.ElementTree as ElementTree

import pytest

import fsb
from shop_files import FILE_TIMES, write_taillard
from test_fsb import program_path

REPORT_PY = pathlib.Path(__file__).resolve().parents[2] / "report" / "report.py"


@pytest.mark.parametrize("stem", [b"bad\xff", b"cut\xe2\x82A", b"surrogate\xed\xa0\x80", b"caf\xc3\xa9"])
def test_a_name_is_the_file_name_as_python_decodes_it_with_backslashreplace(tmp_path, stem):
    path = tmp_path / os.fsdecode(stem + b".txt")
    write_taillard(path, [[1, 2], [3, 4]])
    assert fsb.Instance.read_one(path).name == stem.decode("utf-8", errors="backslashreplace")


def test_every_output_of_a_name_that_is_not_utf8_reads_back(tmp_path):
    shops = tmp_path / "shops"
    shops.mkdir()
    path = shops / os.fsdecode(b"bad\xff.txt")
    write_taillard(path, FILE_TIMES)
    rows, trace = tmp_path / "rows.csv", tmp_path / "trace.csv"
    subprocess.run(
        [program_path("tosken"), "--instance-file", path, "--replications", "2", "--iterations", "2"]
        + ["--results", rows, "--trace", trace, "--output-dir", tmp_path],
        check=True,
        stdout=subprocess.DEVNULL,
    )
    for written in (rows, trace):  # UTF-8 text, a row per replication or more
        assert written.read_bytes().decode("utf-8").count("tosken,0,bad\\xff,") >= 2
    table = fsb.read_results(rows)
    assert table.instance_name.tolist() == ["bad\\xff"] * 2

    solved = subprocess.run(
        [
            program_path("fsb"),
            "solve",
            "tosken",
            "--instance-file",
            path,
            "--iterations",
            "1",
            "--output-format",
            "json",
        ],
        check=True,
        capture_output=True,
    )
    assert json.loads(solved.stdout.decode("utf-8"))["instance"] == "bad\\xff"

    # The subtitle names the results file too, whose path need not be UTF-8 either.
    odd_rows = tmp_path / os.fsdecode(b"rows\xfe.csv")
    shutil.copy(rows, odd_rows)
    svg = tmp_path / "chart.svg"
    subprocess.run(
        [program_path("fsb"), "gantt", "--instance-file", path, "--results", odd_rows, "--svg", svg], check=True
    )
    title = ElementTree.parse(svg).getroot().find("{http://www.w3.org/2000/svg}title").text
    assert title.startswith("bad\\xff: 20 jobs x 4 machines")
    if shutil.which("rsvg-convert"):
        subprocess.run(["rsvg-convert", "-o", tmp_path / "chart.png", svg], check=True)

    report = subprocess.run(
        ["/usr/bin/python3", REPORT_PY, rows, "--instance-file", shops, "--output-dir", tmp_path / "report"],
        capture_output=True,
        text=True,
        env=dict(os.environ, PYTHONPATH=str(pathlib.Path(fsb.__file__).resolve().parents[1])),
    )
    assert (report.returncode, report.stderr) == (0, "")
    page = (tmp_path / "report" / "report.html").read_text(encoding="utf-8")
    assert "the flowtime of every row was recomputed from its permutation" in page

"""python/examples/two_doors.py: fsb.run and a program write files of one experiment, which the
report reads together and compares."""

import os
import pathlib
import subprocess
import sys

import fsb
from test_fsb import program_path

EXAMPLE = pathlib.Path(__file__).resolve().parents[1] / "examples" / "two_doors.py"


def test_fsb_run_and_a_program_are_compared_in_one_report(tmp_path):
    programs = pathlib.Path(program_path("ig")).parent
    package_parent = str(pathlib.Path(fsb.__file__).resolve().parents[1])
    search_path = os.pathsep.join(filter(None, [package_parent, os.environ.get("PYTHONPATH")]))
    outcome = subprocess.run(
        [sys.executable, str(EXAMPLE), str(programs), str(tmp_path)],
        capture_output=True,
        text=True,
        timeout=300,
        env=dict(os.environ, MPLBACKEND="Agg", PYTHONPATH=search_path),
    )
    assert outcome.returncode == 0, outcome.stderr
    rows = fsb.read_results(tmp_path / "tosken.csv")
    assert sorted(set(rows.instance)) == [0, 1, 10, 11] and len(rows) == 8
    # The report compares the two programs pair by pair, over the same (instance, seed) pairs.
    tables = (tmp_path / "report" / "tables.md").read_text()
    assert "tosken" in tables and "ig" in tables
    assert "16 results rows" in (tmp_path / "report" / "report.html").read_text()
    assert "16 replication traces" in (tmp_path / "report" / "report.html").read_text()

"""fsb.run as the programs' experiment: the rows, traces and result files the
programs write, resume and its refusals, shares, the instances it takes, the
interpreter's exit, and tables that are results files (write_results, to_csv)
read by the programs and the report."""

import pathlib
import subprocess
import sys

import pandas as pd
import pytest

import fsb
from shop_files import FILE_TIMES, write_taillard
from test_fsb import PROGRAMS, program_path

REPORT = pathlib.Path(__file__).resolve().parents[2] / "report" / "report.py"
# The fields of a results row and of a trace row that are measured times.
ROW_TIMES = (15, 16)
TRACE_TIMES = (4, 7)
# One small run: two benchmark instances of two sizes, two replications.
INSTANCES = [0, 10]
ARGUMENTS = ["--instances", "0,10", "--replications", "2", "--iterations", "4", "--first-seed", "3"]
KEYWORDS = {"replications": 2, "iterations": 4, "first_seed": 3, "progress": False}


def program(name, directory, *arguments):
    """Runs a program in directory; its console output."""
    outcome = subprocess.run(
        [program_path(name), *arguments], cwd=directory, capture_output=True, text=True, timeout=300
    )
    assert outcome.returncode == 0, outcome.stderr
    return outcome.stdout


def untimed(path, times):
    """The lines of a CSV file with the fields at places times blanked, sorted
    (rows come in completion order)."""
    lines = pathlib.Path(path).read_text().splitlines()
    blanked = []
    for line in lines:
        fields = line.split(",")
        blanked.append(",".join("" if k in times else field for k, field in enumerate(fields)))
    return [blanked[0]] + sorted(blanked[1:])


def summary(directory, name, *files):
    """The console of the program's --summarize of files."""
    return program(name, directory, "--summarize", *map(str, files), "--output-dir", str(directory / "summary"))


# On any threads (--threads), the rows of one.
@pytest.mark.parametrize("threads", [1, 3])
@pytest.mark.parametrize("name", PROGRAMS)
def test_the_rows_traces_and_result_files_are_the_programs(name, threads, tmp_path):
    (tmp_path / "cli").mkdir()
    program(name, tmp_path / "cli", *ARGUMENTS, "--results", "rows.csv", "--trace", "trace.csv", "--jobs", "2")
    table = fsb.run(
        INSTANCES,
        name,
        workers=2,
        threads=threads,
        results=tmp_path / "rows.csv",
        traces=tmp_path / "trace.csv",
        output_dir=tmp_path / "out",
        **KEYWORDS,
    )
    assert untimed(tmp_path / "rows.csv", ROW_TIMES) == untimed(tmp_path / "cli" / "rows.csv", ROW_TIMES)
    assert untimed(tmp_path / "trace.csv", TRACE_TIMES) == untimed(tmp_path / "cli" / "trace.csv", TRACE_TIMES)
    written = sorted(path.name for path in (tmp_path / "out").iterdir())
    assert written == sorted(path.name for path in (tmp_path / "cli").glob("*.txt"))
    for result_file in ("Permutation.txt", "Deviation.txt"):  # sta_prd.txt holds times
        assert (tmp_path / "out" / result_file).read_bytes() == (tmp_path / "cli" / result_file).read_bytes()
    # The table is the file read back, and its trace the trace file's rows.
    read = fsb.read_results(tmp_path / "rows.csv").sort_values(["instance", "replication"]).reset_index(drop=True)
    assert table.drop(columns="permutation").equals(read.drop(columns="permutation"))
    order = ["instance", "replication", "step"]
    traces = table.attrs["traces"].sort_values(order).reset_index(drop=True)
    pd.testing.assert_frame_equal(
        traces,
        pd.read_csv(tmp_path / "trace.csv", dtype={"elapsed_ms": float}).sort_values(order).reset_index(drop=True),
    )
    assert table.clock.unique().tolist() == ["wall"]


def test_without_files_nothing_is_written_and_the_trace_is_kept_in_memory(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    table = fsb.run(0, "tosken", traces=True, **KEYWORDS)
    assert list(tmp_path.iterdir()) == []
    traces = table.attrs["traces"]
    assert traces.groupby("replication").step.first().tolist() == [0, 0]
    # Each replication's trace ends with its result.
    assert traces.groupby("replication").flowtime.last().tolist() == table.flowtime.tolist()


def test_a_resume_after_an_interruption_ends_as_one_whole_run(tmp_path):
    # The interrupt comes as the second replication is handed over; the
    # third, of a 500 x 20 instance, is then cancelled inside its search.
    arguments = ["--instances", "0,110", "--replications", "2", "--iterations", "1"]
    keywords = {"replications": 2, "iterations": 1, "workers": 1, "progress": False}
    (tmp_path / "cli").mkdir()
    program("tosken", tmp_path / "cli", *arguments, "--results", "rows.csv", "--trace", "trace.csv")

    def stop_after_two(done, total):
        if done == 2:
            raise KeyboardInterrupt

    rows, trace = tmp_path / "rows.csv", tmp_path / "trace.csv"
    with pytest.raises(fsb.RunInterrupted) as stopped:
        fsb.run([0, 110], "tosken", results=rows, traces=trace, **{**keywords, "progress": stop_after_two})
    pairs = ["instance", "replication"]
    assert stopped.value.results[pairs].values.tolist() == [[0, 0], [0, 1]]
    assert fsb.read_results(rows)[pairs].values.tolist() == [[0, 0], [0, 1]]
    table = fsb.run([0, 110], "tosken", results=rows, traces=trace, resume=True, **keywords)
    assert table[pairs].values.tolist() == [[0, 0], [0, 1], [110, 0], [110, 1]]
    assert untimed(rows, ROW_TIMES) == untimed(tmp_path / "cli" / "rows.csv", ROW_TIMES)
    assert untimed(trace, TRACE_TIMES) == untimed(tmp_path / "cli" / "trace.csv", TRACE_TIMES)


@pytest.mark.parametrize(
    "change, message",
    [
        ({"replications": 1}, r"replication 1 is not one of this run's"),
        ({"iterations": 5}, r"iterations"),
        ({"programs": "ig"}, r"tosken"),
    ],
)
def test_a_resume_refuses_the_rows_of_another_run(tmp_path, change, message):
    rows = tmp_path / "rows.csv"
    fsb.run(INSTANCES, "tosken", results=rows, **KEYWORDS)
    before = rows.read_bytes()
    arguments = {"programs": "tosken", **KEYWORDS, **change}
    with pytest.raises(ValueError, match=f"^{rows}:[0-9]+: .*{message}"):
        fsb.run(INSTANCES, results=rows, resume=True, **arguments)
    assert rows.read_bytes() == before


def test_a_results_file_owned_by_a_running_program_is_refused(tmp_path):
    rows = tmp_path / "rows.csv"
    # The lock file beside it holds a running process's lock while this
    # interpreter holds it open with the lock taken.
    holder = subprocess.Popen(
        [
            sys.executable,
            "-c",
            "import fcntl, sys; f = open(sys.argv[1] + '.lock', 'w'); fcntl.flock(f, fcntl.LOCK_EX);"
            " print('held', flush=True); sys.stdin.read()",
            str(rows),
        ],
        stdin=subprocess.PIPE,
        stdout=subprocess.PIPE,
        text=True,
    )
    try:
        assert holder.stdout.readline() == "held\n"
        with pytest.raises(OSError, match=f"^--results {rows}: "):
            fsb.run(0, "tosken", results=rows, **KEYWORDS)
    finally:
        holder.communicate("")
    assert not rows.exists()


def test_the_shares_summarized_are_the_whole_run(tmp_path):
    whole = tmp_path / "whole.csv"
    fsb.run(INSTANCES, "tosken", results=whole, **KEYWORDS)
    shares = [tmp_path / f"share{i}.csv" for i in (1, 2)]
    parts = [fsb.run(INSTANCES, "tosken", results=path, share=(i, 2), **KEYWORDS) for i, path in zip((1, 2), shares)]
    assert all(len(part) for part in parts) and sum(len(part) for part in parts) == 4
    assert summary(tmp_path, "tosken", *shares) == summary(tmp_path, "tosken", whole)


def test_an_instance_given_twice_is_refused(tmp_path):
    path = tmp_path / "shop.txt"
    write_taillard(path, FILE_TIMES)
    shop = fsb.Instance.read_one(path)
    for instances in ([0, "ta001"], [shop, shop]):
        with pytest.raises(ValueError, match=r"^instance (ta001|shop) is given twice"):
            fsb.run(instances, "tosken", **KEYWORDS)


def test_a_daemon_threads_run_ends_at_the_interpreters_exit():
    # Left alone the run would take hours: every replication of the largest
    # instance under the largest iteration budget.
    script = """
import threading, time
import fsb
from fsb._running_solves import RUNNING
def run():
    try:
        fsb.run(149, "tosken", replications=20, iterations=2**31 - 1, workers=2, progress=False)
    except fsb.RunInterrupted:
        pass
threading.Thread(target=run, daemon=True).start()
while not RUNNING._solves:
    time.sleep(0.01)
print("running", flush=True)
"""
    outcome = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    assert outcome.returncode == 0, outcome.stderr
    assert (outcome.stdout, outcome.stderr) == ("running\n", "")


def test_a_table_is_a_results_file(tmp_path):
    rows = tmp_path / "rows.csv"
    table = fsb.run(INSTANCES, "tosken", results=rows, **KEYWORDS)
    # write_results writes the file the run wrote, byte for byte.
    fsb.write_results(table, tmp_path / "written.csv")
    assert sorted((tmp_path / "written.csv").read_text().splitlines()) == sorted(rows.read_text().splitlines())
    # to_csv of the run's table and of the file read back: the programs'
    # summary and the report read them as the file.
    table.to_csv(tmp_path / "run.csv", index=False)
    fsb.read_results(rows).to_csv(tmp_path / "read.csv", index=False)
    expected = summary(tmp_path, "tosken", rows)
    for path in (tmp_path / "run.csv", tmp_path / "read.csv"):
        assert summary(tmp_path, "tosken", path) == expected
        report = subprocess.run(
            [
                "/usr/bin/python3",
                str(REPORT),
                str(path),
                "--output-dir",
                str(tmp_path / "report"),
            ],
            capture_output=True,
            text=True,
            timeout=300,
        )
        assert report.returncode == 0, report.stderr
    # And a resume continues the file to_csv wrote.
    resumed = fsb.run(INSTANCES, "tosken", results=tmp_path / "run.csv", resume=True, **KEYWORDS)
    assert len(resumed) == 4 and len(fsb.read_results(tmp_path / "run.csv")) == 4


@pytest.mark.parametrize(
    "value, text",
    [
        (10000.0, "10000"),
        (1000000.0, "1e+06"),
        (0.0001, "1e-04"),
        (0.001, "0.001"),
        (1.5e-7, "1.5e-07"),
        (-2.25, "-2.25"),
    ],
)
def test_doubles_are_written_as_the_programs_write_them(value, text):
    assert fsb.experiment._shortest(value) == text

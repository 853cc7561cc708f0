"""Searches written in Python as programs (fsb.PythonProgram): ig written over
the kernels gives the compiled ig's rows and traces through fsb.run and its
results through fsb.solve; a Python search's exception, its resume, shares
in processes, its interruption; the context's and the declaration's
refusals."""

import math
import os
import pathlib
import re
import subprocess
import sys
import traceback
from concurrent.futures import ProcessPoolExecutor

import numpy as np
import pandas as pd
import pytest

import fsb

EXAMPLES = pathlib.Path(__file__).resolve().parents[1] / "examples"
sys.path.insert(0, str(EXAMPLES))
from python_ig import ig_solve, python_ig  # noqa: E402

MEASURED = ["time_to_best_s", "total_time_s"]


def untimed(table, program="program"):
    """The rows without the program's name and the measured times, in order."""
    rows = table.drop(columns=[program] + MEASURED).sort_values(["instance", "replication"])
    return rows.reset_index(drop=True).astype(str)


def trace_points(table):
    traces = table.attrs["traces"]
    return traces[["instance", "replication", "step", "flowtime"]].sort_values(["instance", "replication", "step"])


class TestPythonIgIsIg:
    # 20 x 5, 50 x 10, 100 x 20.
    @pytest.mark.parametrize("instance, iterations", [(0, 30), (40, 6), (80, 3)])
    def test_the_rows_and_traces_of_fsb_run_are_the_compiled_igs(self, instance, iterations):
        keywords = dict(replications=3, iterations=iterations, first_seed=7, progress=False, traces=True)
        compiled = fsb.run(instance, "ig", workers=2, **keywords)
        for workers in (1, 3):
            written = fsb.run(instance, python_ig, workers=workers, **keywords)
            assert set(written.program) == {"python_ig"}
            pd.testing.assert_frame_equal(untimed(written), untimed(compiled))
            pd.testing.assert_frame_equal(
                trace_points(written).reset_index(drop=True), trace_points(compiled).reset_index(drop=True)
            )

    def test_other_parameters_are_the_compiled_igs_with_them(self):
        keywords = dict(replications=2, iterations=10, progress=False, parameters={"destruction-size": 2})
        written = fsb.run([1, 11], python_ig, **keywords)
        pd.testing.assert_frame_equal(untimed(written), untimed(fsb.run([1, 11], "ig", **keywords)))
        assert set(written.parameters) == {"destruction-size=2;temperature-factor=0.4"}

    @pytest.mark.parametrize("benchmark, iterations", [(0, 40), (30, 5)])
    def test_fsb_solve_gives_the_programs_replication(self, benchmark, iterations):
        instance = fsb.Instance.benchmark(benchmark)
        expected = fsb.solve(instance, "ig", seed=104, iterations=iterations)
        result = fsb.solve(instance, python_ig, seed=104, iterations=iterations)
        assert (result.flowtime, result.steps) == (expected.flowtime, expected.steps)
        np.testing.assert_array_equal(result.sequence, expected.sequence)
        assert [(i.step, i.flowtime) for i in result.trace] == [(i.step, i.flowtime) for i in expected.trace]

    def test_it_runs_beside_the_table_and_the_rows_say_which_is_which(self):
        table = fsb.run([0, 1], [python_ig, "ig", "tosken"], replications=1, iterations=2, progress=False)
        assert table.program.tolist() == ["python_ig"] * 2 + ["ig"] * 2 + ["tosken"] * 2
        assert (table.check == "pass").all()


def failing_at(seed):
    """ig that raises in the replication of that seed, once it has recorded a best."""

    def solve(instance, parameters, context):
        if context.seed == seed:
            context.record_best(0, fsb.evaluate(instance, np.arange(instance.jobs)), np.arange(instance.jobs))
            raise ArithmeticError(f"no luck with seed {seed}")
        ig_solve(instance, parameters, context)

    return fsb.PythonProgram("failing_ig", solve, python_ig.parameters)


class TestFailures:
    def test_an_exception_stops_the_run_and_is_raised_with_its_traceback(self, tmp_path):
        rows = tmp_path / "rows.csv"
        with pytest.raises(ArithmeticError, match="no luck with seed 102") as raised:
            fsb.run([0, 1, 2], failing_at(102), replications=4, iterations=5, workers=1, results=rows, progress=False)
        assert "in solve" in "".join(traceback.format_tb(raised.value.__traceback__))
        # The replications before it finished; none ran after it.
        done = fsb.read_results(rows)
        assert list(zip(done.instance, done.replication)) == [(0, 0), (0, 1)]
        # A resume runs the rest, and the whole is the run that never failed.
        resumed = fsb.run(
            [0, 1, 2],
            failing_at(-1),
            replications=4,
            iterations=5,
            workers=3,
            results=rows,
            resume=True,
            progress=False,
        )
        whole = fsb.run([0, 1, 2], failing_at(-1), replications=4, iterations=5, progress=False)
        pd.testing.assert_frame_equal(untimed(resumed), untimed(whole))

    def test_fsb_solve_raises_it_too(self):
        with pytest.raises(ArithmeticError, match="seed 5"):
            fsb.solve(fsb.Instance.benchmark(0), failing_at(5), seed=5, iterations=3)

    def test_a_search_that_records_nothing(self):
        quiet = fsb.PythonProgram("quiet", lambda instance, parameters, context: None)
        with pytest.raises(ValueError, match=r"^quiet: the search on ta001 returned without recording a best"):
            fsb.run(0, quiet, replications=1, iterations=1, progress=False)

    def test_a_wrong_flowtime_is_the_checks_failure(self):
        def solve(instance, parameters, context):
            sequence = np.arange(instance.jobs)
            context.record_best(0, fsb.evaluate(instance, sequence) - 1, sequence)

        table = fsb.run(0, fsb.PythonProgram("liar", solve), replications=1, iterations=1, progress=False)
        assert table.check.tolist() == ["fail"]

    @pytest.mark.parametrize(
        "script, expected",
        [
            # Ctrl-C as the second row is handed over: the 500 x 20 replications are cancelled
            # inside their iterations or never start.
            (
                """
def progress(done, total):
    if done == 2:
        os.kill(os.getpid(), signal.SIGINT)
try:
    fsb.run([0, 1, 110, 111], python_ig, replications=1, iterations=2000, workers=1, progress=progress)
except fsb.RunInterrupted as stopped:
    print(stopped.results.instance.tolist(), set(stopped.results.check))
""",
                "[0, 1] {'pass'}\n",
            ),
            # A run in a daemon thread, hours long if left alone, ends at the interpreter's exit.
            (
                """
threading.Thread(target=lambda: fsb.run(149, python_ig, iterations=2**31 - 1, workers=2), daemon=True).start()
while not RUNNING._solves:
    time.sleep(0.01)
time.sleep(0.5)
print("running")
""",
                "running\n",
            ),
        ],
        ids=["ctrl-c", "exit"],
    )
    def test_an_interrupt_and_the_interpreters_exit_stop_it_as_they_stop_the_others(self, script, expected):
        preamble = "import os, signal, threading, time\nimport fsb\nfrom fsb._running_solves import RUNNING\n"
        preamble += "from python_ig import python_ig\n"
        search_path = os.pathsep.join(filter(None, [str(EXAMPLES), os.environ.get("PYTHONPATH")]))
        outcome = subprocess.run(
            [sys.executable, "-c", preamble + script],
            capture_output=True,
            text=True,
            timeout=120,
            env=dict(os.environ, PYTHONPATH=search_path),
        )
        assert outcome.returncode == 0, outcome.stderr
        assert outcome.stdout == expected


def context_refusal(call):
    """The ValueError or RuntimeError the call on a replication's context raised, as text."""
    caught = []

    def solve(instance, parameters, context):
        sequence = np.arange(instance.jobs, dtype=np.uint16)
        context.record_best(3, fsb.evaluate(instance, sequence), sequence)
        try:
            call(context, sequence)
        except (ValueError, RuntimeError) as refused:
            caught.append(str(refused))

    fsb.solve(fsb.Instance.benchmark(0), fsb.PythonProgram("probe", solve), iterations=1)
    return caught[0] if caught else None


class TestContext:
    @pytest.mark.parametrize(
        "call, message",
        [
            (lambda c, s: c.record_best(4, c.best, s), r"^record_best: flowtime \d+ is not below the best recorded"),
            (lambda c, s: c.record_best(2, c.best - 1, s), r"^record_best: step 2 is before the last recorded, 3$"),
            (lambda c, s: c.record_best(4, -1, s), r"^record_best: flowtime -1 is not below"),
            (lambda c, s: c.record_best(4, 1, s[:-1]), r"^record_best: sequence must hold all 20 jobs, not 19$"),
            (lambda c, s: c.record_best(4, 1, np.r_[s[:-1], 0]), r"^record_best: sequence holds job 0 twice$"),
            (lambda c, s: c.allows_another_step(-1), r"^completed must be at least 0, not -1$"),
        ],
    )
    def test_refusals(self, call, message):
        refusal = context_refusal(call)
        assert refusal is not None and re.match(message, refusal), refusal

    def test_what_it_holds_and_that_it_ends_with_its_replication(self):
        seen = []

        def solve(instance, parameters, context):
            seen.append((context.seed, context.iterations, context.time_limit, context.best, context.stream.state))
            sequence = np.arange(instance.jobs)
            context.record_best(0, fsb.evaluate(instance, sequence), sequence)
            seen.append(context)

        probe = fsb.PythonProgram("probe", solve)
        fsb.run(0, probe, replications=1, first_seed=9, iterations=4, progress=False)
        fsb.run(0, probe, replications=1, first_seed=9, time_factor=2.0, progress=False)
        assert seen[0] == (9, 4, None, None, fsb.RandomStream(9).state)
        assert seen[2][1:3] == (None, 20 * 5 * 2.0 / 1000)
        with pytest.raises(RuntimeError, match="^this SearchContext's replication has ended$"):
            seen[1].allows_another_step(0)


class TestDeclaration:
    @pytest.mark.parametrize(
        "arguments, error, message",
        [
            (("Big", print), ValueError, r"^a program's name is lower-case letters"),
            (("ig", print), ValueError, r"^'ig' is the name of a program of fsb.programs\(\)"),
            (("ok", 3), TypeError, r"^solve must be callable"),
            (("ok", print, [("weight", 0.5)]), TypeError, r"^parameters must be fsb.Parameter, not tuple$"),
            (("ok", print, [fsb.Parameter("w=1", 0.5)]), ValueError, r"^a parameter's name is letters"),
            (("ok", print, [fsb.Parameter("w", 2.0, highest=1.0)]), ValueError, r"^parameter 'w': the default 2.0 is"),
            (("ok", print, [fsb.Parameter("w", 1.5, integral=True)]), ValueError, r"^parameter 'w': a count's default"),
            (("ok", print, [fsb.Parameter("w", 0.0, lowest=0.0, lowest_excluded=True)]), ValueError, r"out of its"),
            (("ok", print, [fsb.Parameter("w", 1), fsb.Parameter("w", 2)]), ValueError, r"declared twice$"),
            (("ok", print, [fsb.Parameter("w", 1, tuning=(0, 9), highest=5)]), ValueError, r"^parameter 'w': tuning"),
        ],
    )
    def test_refusals(self, arguments, error, message):
        with pytest.raises(error, match=message):
            fsb.PythonProgram(*arguments)

    def test_its_parameters_are_checked_as_the_programs_are(self):
        with pytest.raises(ValueError, match=r"^destruction-size must be >= 1, not 0$"):
            fsb.run(0, python_ig, replications=1, iterations=1, parameters={"destruction-size": 0}, progress=False)
        with pytest.raises(ValueError, match=r"^unknown parameter 'weight' of python_ig"):
            fsb.solve(fsb.Instance.benchmark(0), python_ig, iterations=1, parameters={"weight": 1})


def run_share(share, directory):
    """One share of a run of the Python ig, in a process of its own."""
    path = pathlib.Path(directory) / f"share{share}.csv"
    fsb.run([0, 1, 40], python_ig, replications=3, iterations=4, share=(share, 3), results=path, progress=False)
    return str(path)


def test_shares_in_processes_merge_into_the_whole_run(tmp_path):
    with ProcessPoolExecutor(3) as pool:
        paths = list(pool.map(run_share, [1, 2, 3], [tmp_path] * 3))
    merged = pd.concat([fsb.read_results(path) for path in paths], ignore_index=True)
    whole = fsb.run([0, 1, 40], python_ig, replications=3, iterations=4, progress=False)
    pd.testing.assert_frame_equal(untimed(merged), untimed(whole))
    # The merged file is the whole run's results file: its result files come of a resume that runs nothing.
    fsb.write_results(merged, tmp_path / "rows.csv")
    resumed = fsb.run(
        [0, 1, 40],
        python_ig,
        replications=3,
        iterations=4,
        results=tmp_path / "rows.csv",
        resume=True,
        output_dir=tmp_path / "out",
        progress=False,
    )
    assert len(resumed) == 9 and (tmp_path / "out" / "sta_prd.txt").exists()
    assert math.isclose(resumed.rpd.mean(), whole.rpd.mean())

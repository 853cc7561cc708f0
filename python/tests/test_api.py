"""The package as the scientific Python world reads it: docstrings whose
examples run, a stub that says what the module has, batch runs that give the
programs' rows, results read back, plots."""

import ast
import doctest
import inspect
import pathlib
import re
import subprocess
import sys

import matplotlib
import numpy as np
import pandas as pd
import pytest

import fsb
import fsb.report
from test_fsb import PROGRAMS, program_path, write_two_instances
from shop_files import FILE_TIMES, write_taillard

matplotlib.use("Agg")


def documented_objects():
    """Every public object of the package and the public members of its classes."""
    for name in fsb.__all__:
        value = getattr(fsb, name)
        yield f"fsb.{name}", value
        if inspect.isclass(value):
            for member, attribute in vars(value).items():
                if not member.startswith("_"):
                    yield f"fsb.{name}.{member}", attribute
    for name in ("gantt", "anytime", "deviations", "palette"):
        yield f"fsb.plot.{name}", getattr(fsb.plot, name)
    yield "fsb.report", fsb.report
    yield "fsb", fsb


@pytest.mark.parametrize(
    "name, value", list(documented_objects()), ids=lambda item: item if isinstance(item, str) else ""
)
def test_the_docstring_examples_run(name, value):
    doc = inspect.getdoc(value) or ""
    test = doctest.DocTestParser().get_doctest(doc, {"fsb": fsb}, name, None, 0)
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE)
    runner.run(test)
    assert runner.failures == 0, name


@pytest.mark.parametrize("name", ["solve", "run", "read_results", "schedule", "evaluate", "read_references"])
def test_the_main_entries_have_numpydoc_sections(name):
    doc = inspect.getdoc(getattr(fsb, name))
    for section in ("Parameters", "Returns", "Examples"):
        assert re.search(rf"^{section}\n-+$", doc, re.MULTILINE), (name, section)


def stub_signatures():
    """The names of the stub and their parameters: {name: [parameter, ...] or None}."""
    tree = ast.parse((pathlib.Path(fsb._fsb.__file__).parent / "_fsb.pyi").read_text())
    found = {}

    def add(prefix, body):
        for node in body:
            if isinstance(node, ast.FunctionDef):
                found[prefix + node.name] = [argument.arg for argument in node.args.args if argument.arg != "self"]
            elif isinstance(node, ast.ClassDef):
                found[prefix + node.name] = None
                add(prefix + node.name + ".", node.body)

    add("", tree.body)
    return found


def runtime_signatures():
    """The same of the compiled module, from the signatures pybind11 writes into the docstrings."""
    found = {}

    def parameters(function):
        first = (function.__doc__ or "").splitlines()[0]
        inside = first[first.index("(") + 1 : first.rindex(")")] if "(" in first else ""
        names = [part.split(":")[0].strip() for part in re.split(r",\s*(?![^\[]*\])", inside) if part.strip()]
        return [name for name in names if name != "self"]

    for name, value in vars(fsb._fsb).items():
        if name.startswith("__"):
            continue
        if inspect.isclass(value):
            found[name] = None
            for member, attribute in vars(value).items():
                if member.startswith("__") and member != "__init__":
                    continue
                if isinstance(attribute, property):
                    found[f"{name}.{member}"] = []
                elif isinstance(attribute, staticmethod):
                    found[f"{name}.{member}"] = parameters(attribute.__func__)
                elif callable(attribute):
                    found[f"{name}.{member}"] = parameters(attribute)
        elif callable(value):
            found[name] = parameters(value)
    return found


def test_the_stub_has_every_name_of_the_module_with_its_parameters():
    stub, runtime = stub_signatures(), runtime_signatures()
    assert sorted(stub) == sorted(runtime)
    for name, names in runtime.items():
        if names is not None and not name.endswith(("__init__",)) and stub[name] != []:
            assert stub[name] == names, name


class TestConventions:
    def test_sequences_are_int32_arrays_and_any_integer_array_like_is_taken(self):
        instance = fsb.Instance.benchmark(0)
        result = fsb.solve(instance, "tosken", iterations=2)
        plan = fsb.schedule(instance, result.sequence)
        assert result.sequence.dtype == plan.sequence.dtype == np.int32
        for sequence in (
            result.sequence.tolist(),
            tuple(result.sequence.tolist()),
            result.sequence.astype(np.int64),
            result.sequence.astype(np.uint16),
        ):
            assert fsb.evaluate(instance, sequence) == result.flowtime

    @pytest.mark.parametrize(
        "key, identifier", [("ta001", 0), ("ta081", 80), ("ta120", 119), (80, 80), (np.int64(5), 5)]
    )
    def test_a_benchmark_instance_by_id_or_name(self, key, identifier):
        assert fsb.Instance.benchmark(key).benchmark_id == identifier

    def test_the_derived_benchmark_instances_by_their_names(self):
        for identifier in (120, 149):
            name = fsb.Instance.benchmark(identifier).name
            assert fsb.Instance.benchmark(name).benchmark_id == identifier

    @pytest.mark.parametrize(
        "key, error, message",
        [
            ("ta999", ValueError, r"^no benchmark instance is named 'ta999' \(ta001 to ta120 and the derived ones"),
            (150, ValueError, r"^no benchmark instance 150 \(ids are 0 to 149\)$"),
            (True, TypeError, r"^a benchmark instance is named by its id"),
            (1.0, TypeError, r"^a benchmark instance is named by its id"),
        ],
    )
    def test_no_such_benchmark_instance(self, key, error, message):
        with pytest.raises(error, match=message):
            fsb.Instance.benchmark(key)

    def test_with_reference_keeps_the_times_and_the_name(self):
        instance = fsb.Instance(FILE_TIMES, name="shop")
        referenced = instance.with_reference(12345)
        assert (referenced.name, referenced.reference, referenced.benchmark_id) == ("shop", 12345, None)
        np.testing.assert_array_equal(referenced.times, FILE_TIMES)
        assert referenced.with_reference(None).reference is None
        with pytest.raises(ValueError, match="reference 0, but its processing times are not all zero"):
            instance.with_reference(0)

    def test_read_references(self, tmp_path):
        path = tmp_path / "references.csv"
        path.write_text("name,flowtime\nshop,25\r\n\nother , 7\n")
        assert fsb.read_references(path) == {"shop": 25, "other": 7}
        path.write_text("shop,25\nshop,26\n")
        with pytest.raises(ValueError, match=f"^{path}:2: "):
            fsb.read_references(path)


TIMES = ("time_to_best_s", "total_time_s")


def program_rows(program, tmp_path, *arguments):
    """The rows a program writes with --results, read back by fsb.read_results."""
    rows = tmp_path / f"{program}.csv"
    subprocess.run(
        [program_path(program), *arguments, "--results", str(rows), "--output-dir", str(tmp_path)],
        cwd=tmp_path,
        check=True,
        stdout=subprocess.DEVNULL,
    )
    return fsb.read_results(rows)


def same_rows(left, right):
    """Equal frames, the measured times aside."""
    left, right = left.drop(columns=list(TIMES)), right.drop(columns=list(TIMES))
    left = left.assign(permutation=left.permutation.map(list))
    right = right.assign(permutation=right.permutation.map(list))
    pd.testing.assert_frame_equal(left.reset_index(drop=True), right.reset_index(drop=True))


class TestRun:
    @pytest.mark.parametrize("program", PROGRAMS)
    def test_the_rows_are_the_programs(self, program, tmp_path):
        written = program_rows(
            program,
            tmp_path,
            "--instances",
            "0,30,140",
            "--replications",
            "2",
            "--iterations",
            "3",
            "--first-seed",
            "7",
            "--clock",
            "cpu",
            "--jobs",
            "2",
        )
        written = written.sort_values(["instance", "replication"])
        table = fsb.run(
            [0, "ta031", 140],
            program,
            replications=2,
            first_seed=7,
            iterations=3,
            clock="cpu",
            workers=3,
            progress=False,
        )
        same_rows(table, written)
        assert (table.check == "pass").all()

    def test_file_instances_are_numbered_by_their_place_as_the_programs_number_them(self, tmp_path):
        first, second = tmp_path / "a.txt", tmp_path / "b.txt"
        write_taillard(first, FILE_TIMES)
        write_two_instances(second)
        written = program_rows(
            "tosken",
            tmp_path,
            "--instance-file",
            str(first),
            str(second),
            "--replications",
            "1",
            "--iterations",
            "2",
            "--clock",
            "cpu",
            "--largest-block",
            "4",
        )
        instances = fsb.Instance.read(first) + fsb.Instance.read(second)
        table = fsb.run(
            instances,
            "tosken",
            replications=1,
            iterations=2,
            clock="cpu",
            parameters={"largest-block": 4},
            progress=False,
        )
        same_rows(table, written)
        assert table.instance.tolist() == [0, 1, 2]
        assert table.reference.isna().all() and table.rpd.isna().all()

    def test_several_programs_one_after_the_other(self):
        table = fsb.run(0, ["varnel", "tosken"], replications=1, iterations=1, workers=1, progress=False)
        assert table.program.tolist() == ["varnel", "tosken"]
        assert table.columns.tolist() == list(fsb.experiment.COLUMNS)

    @pytest.mark.parametrize(
        "arguments, error, message",
        [
            ({"programs": "sorter"}, ValueError, r"^unknown program 'sorter'"),
            ({"replications": 0}, ValueError, r"^replications must be from 1 to 20, not 0$"),
            ({"workers": 0}, ValueError, r"^workers must be at least 1, not 0$"),
            ({"clock": "sundial"}, ValueError, r"^unknown clock 'sundial'"),
            ({"parameters": {"population": 2}}, ValueError, r"^unknown parameter 'population' of tosken"),
            ({"time_limit": 1}, ValueError, r"^time_limit is no longer taken by fsb.run: .* give time_factor"),
            ({"time_factor": 0}, ValueError, r"^time_factor must be a positive number of milliseconds, not 0$"),
            ({"share": (3, 2)}, ValueError, r"^share must be \(i, k\) with 1 <= i <= k, not \(3, 2\)$"),
            ({"resume": True}, ValueError, r"^resume=True needs results=:"),
            ({"programs": ["tosken", "ig"], "resume": True, "results": "r.csv"}, ValueError, r"takes one program"),
            ({"time_factor": 1e300}, ValueError, r"^--time-factor: a budget of 5 x 20 x 1e\+300 ms"),
            ({"first_seed": 2**32 - 1, "replications": 2}, ValueError, r"^seed must be from 0 to 4294967295"),
        ],
    )
    def test_bad_arguments_are_refused_before_anything_runs(self, arguments, error, message):
        with pytest.raises(error, match=message):
            fsb.run(0, **{"programs": "tosken", "iterations": 1, "progress": False, **arguments})

    @pytest.mark.parametrize("progress", [True, False])
    def test_progress_is_a_bar_on_stderr_that_ends_its_line(self, capsys, progress):
        if progress:
            pytest.importorskip("tqdm")
        fsb.run(0, "tosken", replications=2, iterations=1, workers=1, progress=progress)
        shown = capsys.readouterr().err
        if progress:
            assert shown.endswith("\n") and shown.count("\n") == 1
            assert re.match(r"fsb\.run: 100%.* 2/2 ", shown.split("\r")[-1])
        else:
            assert shown == ""

    def test_an_interrupt_stops_the_run_with_the_rows_that_finished(self):
        # The interrupt comes as the second replication is handed over; the
        # third, 500 x 20, is cancelled or never starts, whichever comes first.
        outcome = subprocess.run(
            [
                sys.executable,
                "-c",
                """
import os, signal
import fsb
def progress(done, total):
    if done == 2:
        os.kill(os.getpid(), signal.SIGINT)
try:
    fsb.run([0, 1, 110, 111], "tosken", replications=1, iterations=50, workers=1, progress=progress)
except fsb.RunInterrupted as stopped:
    assert isinstance(stopped, KeyboardInterrupt)
    print(stopped.results.instance.tolist(), set(stopped.results.check))
""",
            ],
            capture_output=True,
            text=True,
            timeout=120,
        )
        assert outcome.returncode == 0, outcome.stderr
        assert outcome.stdout == "[0, 1] {'pass'}\n"
        # The bar (where tqdm is installed) stops where the run did, its line ended.
        assert outcome.stderr == "" or re.search(" 2/4 [^\r]*\n$", outcome.stderr), outcome.stderr


class TestReadResults:
    def test_a_torn_last_row_is_skipped_with_a_warning(self, tmp_path):
        written = program_rows("tosken", tmp_path, "--instances", "0", "--replications", "2", "--iterations", "1")
        path = tmp_path / "tosken.csv"
        path.write_text(path.read_text()[:-5])
        with pytest.warns(UserWarning, match=r":3: the last row has no line break \(a write cut short\); skipped$"):
            torn = fsb.read_results(path)
        same_rows(torn, written.iloc[:1])

    @pytest.mark.parametrize(
        "text, message",
        [
            ("program,instance\ntosken\n", r":2: expected 2 fields as in the header, found 1$"),
            ("program,instance\ntosken,x\n", r":2: instance is not a number: 'x'$"),
            ("program,colour\n", r":1: not a results header: unknown column 'colour'$"),
            ("", r": no header line$"),
            # A quote never runs on into the next line: two rows are never read as one.
            ('program,instance_name\ntosken,"x\ntosken,y\n', r":2: a quoted field is not closed$"),
            ('program,instance_name\ntosken,a"b\n', r":2: a quoted field is not closed$"),
            # The one syntax of permutations, the programs' own reader.
            ('program,jobs,permutation\ntosken,3,"2,,0 1"\n', r":2: permutation: two commas with no job number "),
            ("program,jobs,permutation\ntosken,3,0 1\n", r":2: permutation: 2 job numbers for 3 jobs$"),
            ("program,jobs,permutation\ntosken,3,0 +1 2\n", r":2: permutation: '\+1' is not a job number$"),
            ("program,permutation\n", r":1: a permutation column needs the jobs column$"),
        ],
    )
    def test_faults_name_the_file_and_line(self, tmp_path, text, message):
        path = tmp_path / "rows.csv"
        path.write_text(text)
        with pytest.raises(ValueError, match=f"^{path}{message}"):
            fsb.read_results(path)

    def test_a_file_of_the_older_layout_has_its_own_columns(self, tmp_path):
        path = tmp_path / "older.csv"
        path.write_text(
            "program,instance,replication,seed,jobs,machines,budget_ms,iterations,flowtime,reference,rpd,"
            "time_to_best_s,total_time_s,permutation\n"
            "tosken,0,0,100,3,2,600,,25,25,0,0,0.5,1 0 2\n"
        )
        table = fsb.read_results(path)
        assert "check" not in table and "steps" not in table and table.loc[0, "permutation"].tolist() == [1, 0, 2]
        assert pd.isna(table.loc[0, "iterations"]) and table.loc[0, "reference"] == 25

    def test_files_joined_with_their_headers_of_every_layout_read_as_one_table(self, tmp_path):
        # A file of the current layout joined after files of the three before it.
        current = program_rows("tosken", tmp_path, "--instances", "0", "--replications", "1", "--iterations", "2")
        lines = (tmp_path / "tosken.csv").read_text().splitlines()
        header, row = lines[0].split(","), lines[1].split(",")
        layouts = [
            [name for name in header if name != "steps"],
            [name for name in header if name not in ("steps", "parameters")],
            "program,instance,replication,seed,jobs,machines,budget_ms,iterations,flowtime,reference,rpd,"
            "time_to_best_s,total_time_s,permutation".split(","),
        ]
        text = "".join(
            ",".join(names) + "\n" + ",".join(row[header.index(name)] for name in names) + "\n" for names in layouts
        )
        joined = tmp_path / "joined.csv"
        joined.write_text(text + "\n".join(lines) + "\n")
        table = fsb.read_results(joined)
        assert table.columns.tolist() == list(fsb.experiment.COLUMNS)
        assert table.steps.tolist()[:3] == [pd.NA] * 3 and table.loc[3, "steps"] == 2
        assert table.parameters.isna().tolist() == [False, True, True, False]
        assert (table.flowtime == current.loc[0, "flowtime"]).all() and (table.seed == 100).all()


class TestPlots:
    @pytest.mark.parametrize(
        "highlight, error, message",
        [
            ([99], ValueError, r"^highlight: job 99 is not one of the schedule's 20 jobs \(0 to 19\)$"),
            ([0, -1], ValueError, r"^highlight: job -1 is not one of the schedule's 20 jobs"),
            ([1.5], TypeError, r"float"),
        ],
    )
    def test_highlighted_jobs_are_jobs_of_the_schedule(self, highlight, error, message):
        plan = fsb.schedule(fsb.Instance.benchmark(0), list(range(20)))
        with pytest.raises(error, match=message):
            fsb.plot.gantt(plan, highlight=iter(highlight))

    def test_a_gantt_chart_and_anytime_curves_are_drawn_into_the_axes_given(self, tmp_path):
        import matplotlib.pyplot as plt

        instance = fsb.Instance.benchmark(0)
        result = fsb.solve(instance, "tosken", iterations=3)
        figure, (chart, curves) = plt.subplots(2)
        assert fsb.plot.gantt(fsb.schedule(instance, result.sequence), ax=chart, highlight=[0, 1]) is chart
        # Two bar collections per machine: the processing, the blocking.
        assert len(chart.collections) == 2 * instance.machines
        assert fsb.plot.anytime(result, ax=curves, label="tosken") is curves
        (line,) = curves.get_lines()
        assert line.get_ydata()[-1] == result.flowtime
        trace = pd.DataFrame(
            {
                "program": ["a", "a", "b"],
                "instance_name": ["x"] * 3,
                "replication": [0, 0, 0],
                "elapsed_ms": [0, 5, 1],
                "flowtime": [30, 20, 25],
            }
        )
        assert len(fsb.plot.anytime(trace, ax=plt.figure().gca()).get_lines()) == 2
        figure.savefig(tmp_path / "plots.png")
        assert (tmp_path / "plots.png").stat().st_size > 0

"""The Python module against the programs, and its own contract: numpy data
in and out, the errors of bad input, the budgets, the callback, the GIL and
Ctrl-C."""

import _thread
import csv
import gc
import math
import os
import pathlib
import subprocess
import sys
import threading
import time

import numpy as np
import pytest

import fsb
from shop_files import FILE_TIMES, write_taillard

# A blocking example worked by hand: 3 jobs (rows) on 2 machines. In the
# order 1, 0, 2 the last job finishes on machine 0 at 7 but must stay there
# until 9, when job 0 leaves machine 1.
SMALL_TIMES = [[2, 3], [4, 1], [1, 2]]
SMALL_SEQUENCE = [1, 0, 2]
SMALL_START = [[0, 4], [4, 6], [6, 9]]
SMALL_FINISH = [[4, 5], [6, 9], [7, 11]]
SMALL_DEPARTURE = [[4, 5], [6, 9], [9, 11]]
SMALL_FLOWTIME = 5 + 9 + 11


# Every program of the table, so that a program joining it is tested here too.
PROGRAMS = [program.name for program in fsb.programs()]


def program_path(program):
    """The built program: in the test's program directory, else beside the build's python directory."""
    directory = os.environ.get("FSB_PROGRAM_DIR")
    path = pathlib.Path(directory) / program if directory else pathlib.Path(fsb.__file__).resolve().parents[2] / program
    if not os.access(path, os.X_OK):
        pytest.skip(f"{program} is not built at {path}")
    return os.path.abspath(path)


def run_program(program, tmp_path, *arguments):
    """Runs one replication of a program; returns its (flowtime, sequence) from the results file."""
    results = tmp_path / f"{program}.csv"
    subprocess.run(
        [
            program_path(program),
            *arguments,
            "--replications",
            "1",
            "--results",
            str(results),
            "--output-dir",
            str(tmp_path),
        ],
        cwd=tmp_path,
        check=True,
        stdout=subprocess.DEVNULL,
    )
    with open(results, newline="") as table:
        (row,) = list(csv.DictReader(table))
    return int(row["flowtime"]), [int(job) for job in row["permutation"].split()]


def test_the_program_table_lists_each_search_with_the_defaults_it_runs():
    table = {
        program.name: {parameter.name: parameter.default for parameter in program.parameters}
        for program in fsb.programs()
    }
    assert table["varnel"] == {"greedy-weight": 0.35, "population": 6, "trials": 6}
    assert table["tosken"] == {
        "greedy-weight": 0.55,
        "temperature-factor": 0.2,
        "largest-block": 16,
        "trial-fraction": 0.3,
    }
    assert all(program.description for program in fsb.programs())


def test_the_program_table_lists_each_parameters_ranges_as_the_options_take_them():
    tosken = {program.name: program for program in fsb.programs()}["tosken"]
    assert [(p.name, p.integral, p.lowest, p.lowest_excluded, p.highest, p.tuning) for p in tosken.parameters] == [
        ("greedy-weight", False, 0.0, False, 1.0, (0.0, 1.0)),
        ("temperature-factor", False, 0.0, False, math.inf, (0.0, 2.0)),
        ("largest-block", True, 1, False, math.inf, (1, 32)),
        ("trial-fraction", False, 0.0, True, 1.0, (0.01, 1.0)),
    ]
    # A count's numbers are ints, a real's floats, as solve takes them.
    largest_block = tosken.parameters[2]
    assert [type(value) for value in (largest_block.default, largest_block.lowest, *largest_block.tuning)] == [int] * 4
    # The bounds are the options' own: the lowest of a closed range is taken, that of an open one refused.
    instance = fsb.Instance.benchmark(0)
    fsb.solve(instance, "tosken", iterations=1, parameters={"greedy-weight": 0.0, "largest-block": 1})
    with pytest.raises(ValueError, match=r"^trial-fraction must be in \(0, 1\], not 0.0$"):
        fsb.solve(instance, "tosken", iterations=1, parameters={"trial-fraction": 0.0})


@pytest.mark.parametrize("program", PROGRAMS)
def test_solve_gives_the_programs_replication_on_a_benchmark_instance(program, tmp_path):
    flowtime, sequence = run_program(program, tmp_path, "--instances", "80", "--iterations", "3")
    result = fsb.solve(fsb.Instance.benchmark(80), program, seed=100, iterations=3)
    assert (result.flowtime, result.sequence.tolist()) == (flowtime, sequence)
    # Its local searches' threads change no decision.
    threaded = fsb.solve(fsb.Instance.benchmark(80), program, seed=100, iterations=3, threads=3)
    assert (threaded.flowtime, threaded.sequence.tolist()) == (flowtime, sequence)
    assert [entry[1:] for entry in threaded.trace] == [entry[1:] for entry in result.trace]


@pytest.mark.parametrize(
    "threads, error, message",
    [
        (0, ValueError, r"^threads must be from 1 to 256, not 0$"),
        (257, ValueError, r"^threads must be from 1 to 256, not 257$"),
        (2.0, TypeError, r"integer"),
    ],
)
def test_bad_thread_counts(threads, error, message):
    with pytest.raises(error, match=message):
        fsb.solve(fsb.Instance.benchmark(0), "tosken", iterations=1, threads=threads)


@pytest.mark.parametrize(
    "program, parameters",
    [
        ("tosken", {"largest-block": 3, "temperature-factor": 0}),
        ("varnel", {"population": 2, "trials": 1, "greedy-weight": 1.0}),
    ],
)
def test_parameters_are_the_programs_options(program, parameters, tmp_path):
    options = [word for name, value in parameters.items() for word in ("--" + name, str(value))]
    flowtime, sequence = run_program(
        program, tmp_path, "--instances", "40", "--iterations", "3", "--first-seed", "9", *options
    )
    result = fsb.solve(fsb.Instance.benchmark(40), program, seed=9, iterations=3, parameters=parameters)
    assert (result.flowtime, result.sequence.tolist()) == (flowtime, sequence)
    assert (
        result.sequence.tolist()
        != fsb.solve(fsb.Instance.benchmark(40), program, seed=9, iterations=3).sequence.tolist()
    )


@pytest.mark.parametrize(
    "parameters, error, message",
    [
        ({"largest-block": 0}, ValueError, r"^largest-block must be >= 1, not 0$"),
        ({"largest-block": 2.5}, ValueError, r"^largest-block must be a whole number >= 1 up to 2147483647, not 2.5$"),
        # Beyond every double: out of range, not a failed cast.
        (
            {"largest-block": 10**400},
            ValueError,
            r"^largest-block must be a number, not 1000",
        ),
        (
            {"population": 3},
            ValueError,
            r"^unknown parameter 'population' of tosken \(its parameters are 'greedy-weight', ",
        ),
        ({"trial-fraction": "0.5"}, TypeError, r"^parameter 'trial-fraction' must be a number$"),
        ([("largest-block", 3)], TypeError, r"^parameters must be a dict or None$"),
    ],
)
def test_bad_parameters(parameters, error, message):
    with pytest.raises(error, match=message):
        fsb.solve(fsb.Instance.benchmark(0), "tosken", iterations=1, parameters=parameters)


@pytest.mark.parametrize("program", PROGRAMS)
def test_solve_gives_the_programs_replication_on_a_file_instance(program, tmp_path):
    help_text = subprocess.run([program_path(program), "--help"], capture_output=True, text=True).stdout
    if "--instance-file" not in help_text:
        pytest.skip(f"{program} has no --instance-file option")
    path = tmp_path / "small.txt"
    write_taillard(path, FILE_TIMES)
    flowtime, sequence = run_program(program, tmp_path, "--instance-file", str(path), "--iterations", "5")
    result = fsb.solve(fsb.Instance.read_one(str(path)), program, seed=100, iterations=5)
    assert (result.flowtime, result.sequence.tolist()) == (flowtime, sequence)


class TestInstance:
    def test_benchmark_instance(self):
        instance = fsb.Instance.benchmark(80)
        assert (instance.jobs, instance.machines) == (100, 20)
        assert instance.benchmark_id == 80
        assert isinstance(instance.reference, int)
        assert instance.times.shape == (100, 20) and instance.times.dtype == np.int16

    @pytest.mark.parametrize("identifier", [-1, 150, 2**70, -(2**70)])
    def test_unknown_benchmark(self, identifier):
        with pytest.raises(ValueError, match=f"^no benchmark instance {identifier} \\(ids are 0 to 149\\)$"):
            fsb.Instance.benchmark(identifier)

    @pytest.mark.parametrize("dtype", [np.int8, np.int16, np.uint16, np.int32, np.int64])
    def test_times_round_trip(self, dtype):
        times = np.array([[3, 0, 7], [1, 99, 2]], dtype=dtype)
        instance = fsb.Instance(times, name="two", reference=40)
        assert (instance.jobs, instance.machines, instance.name, instance.reference) == (2, 3, "two", 40)
        np.testing.assert_array_equal(instance.times, times)
        assert instance.benchmark_id is None

    def test_times_from_lists_and_from_another_instance(self):
        first = fsb.Instance(SMALL_TIMES)
        np.testing.assert_array_equal(first.times, SMALL_TIMES)
        assert (first.name, first.reference) == ("", None)
        np.testing.assert_array_equal(fsb.Instance(first.times).times, SMALL_TIMES)

    def test_times_are_a_read_only_view_that_keeps_the_instance(self):
        times = fsb.Instance(SMALL_TIMES).times
        gc.collect()
        assert not times.flags.writeable and not times.flags.owndata
        with pytest.raises(ValueError):
            times[0, 0] = 5
        np.testing.assert_array_equal(times, SMALL_TIMES)

    def test_the_instance_does_not_follow_the_array_it_came_from(self):
        times = np.array(SMALL_TIMES)
        instance = fsb.Instance(times)
        times[0, 0] = 50
        assert instance.times[0, 0] == 2

    @pytest.mark.parametrize(
        "times, arguments, error, message",
        [
            ([1, 2, 3], {}, ValueError, "^times must have 2 dimensions, not 1$"),
            ([[[1]]], {}, ValueError, "^times must have 2 dimensions, not 3$"),
            ([[1.5, 2]], {}, TypeError, "^times must hold integers, not float64$"),
            (np.zeros((0, 3), dtype=int), {}, ValueError, "^instance: needs at least one job, has 0$"),
            ([[1, 2], [3, -4]], {"name": "x"}, ValueError, "^instance x: job 1 has a negative time on machine 1$"),
            ([[1, 2], [3, -40000]], {}, ValueError, "^instance: job 1 has a negative time on machine 1$"),
            ([[1, 40000]], {}, ValueError, "^instance: job 0 has time 40000 on machine 1, more than 32767$"),
            ([[1, 2]], {"reference": -1}, ValueError, "^instance: negative reference flowtime -1$"),
            ([[1, 2]], {"reference": 2**31}, ValueError, "^instance: reference flowtime 2147483648 is more than"),
        ],
    )
    def test_bad_data(self, times, arguments, error, message):
        with pytest.raises(error, match=message):
            fsb.Instance(times, **arguments)

    def test_repr(self):
        assert (
            repr(fsb.Instance(SMALL_TIMES, name="small", reference=25))
            == "Instance('small', jobs=3, machines=2, reference=25)"
        )


def write_two_instances(path):
    """A Taillard file of two instances: FILE_TIMES, then its jobs reversed."""
    blocks = []
    for times in (FILE_TIMES, FILE_TIMES[::-1]):
        blocks.append("number of jobs, number of machines, initial seed, upper bound and lower bound :")
        blocks.append(f"{times.shape[0]} {times.shape[1]} 1 2 3")
        blocks.append("processing times :")
        blocks += [" ".join(str(t) for t in machine) for machine in times.T]
    path.write_text("\n".join(blocks) + "\n")


class TestInstanceFiles:
    def test_a_taillard_file_holds_one_row_per_machine(self, tmp_path):
        path = tmp_path / "shop.txt"
        write_taillard(path, FILE_TIMES)
        instance = fsb.Instance.read_one(str(path))
        assert (instance.name, instance.jobs, instance.machines) == ("shop", 20, 4)
        np.testing.assert_array_equal(instance.times, FILE_TIMES)

    def test_a_file_of_several_instances_gives_a_list(self, tmp_path):
        path = tmp_path / "two.txt"
        write_two_instances(path)
        first, second = fsb.Instance.read(path)
        assert (first.name, second.name) == ("two#1", "two#2")
        np.testing.assert_array_equal(second.times, FILE_TIMES[::-1])

    @pytest.mark.parametrize("file_format", ["taillard", "vrf"])
    def test_written_and_read_back(self, tmp_path, file_format):
        path = tmp_path / "copy.txt"
        fsb.Instance(FILE_TIMES, name="original", reference=9).write(path, file_format)
        for forced in (None, file_format):
            np.testing.assert_array_equal(fsb.Instance.read_one(path, format=forced).times, FILE_TIMES)

    def test_a_forced_format_is_not_detected(self, tmp_path):
        path = tmp_path / "shop.txt"
        write_taillard(path, FILE_TIMES)
        with pytest.raises(ValueError, match=f"^{path}:"):
            fsb.Instance.read(path, format="vrf")

    @pytest.mark.parametrize(
        "text, message",
        [("20 4\n1 2 3\n", ":2: "), ("", ":1: "), ("twelve four\n", ":2: ")],
    )
    def test_faults_in_a_file(self, tmp_path, text, message):
        path = tmp_path / "bad.txt"
        path.write_text(text)
        with pytest.raises(ValueError, match=f"^{path}{message}"):
            fsb.Instance.read(path)

    @pytest.mark.parametrize("reader", [fsb.Instance.read, fsb.Instance.read_one, fsb.read_references])
    def test_a_file_that_cannot_be_opened_raises_as_open_does(self, tmp_path, reader):
        with pytest.raises(FileNotFoundError) as missing:
            reader(tmp_path / "none.txt")
        assert missing.value.filename == str(tmp_path / "none.txt")
        with pytest.raises(IsADirectoryError):
            reader(tmp_path)
        if os.geteuid() != 0:  # root opens any file
            locked = tmp_path / "locked.txt"
            locked.write_text("1 1\n1\n")
            locked.chmod(0)
            with pytest.raises(PermissionError):
                reader(locked)

    def test_read_always_gives_a_list_and_read_one_one_instance(self, tmp_path):
        path = tmp_path / "shop.txt"
        write_taillard(path, FILE_TIMES)
        (only,) = fsb.Instance.read(path)
        assert only.name == fsb.Instance.read_one(path).name == "shop"
        two = tmp_path / "two.txt"
        write_two_instances(two)
        assert len(fsb.Instance.read(two)) == 2
        with pytest.raises(ValueError, match=f"^{two} holds 2 instances, not one; use Instance.read$"):
            fsb.Instance.read_one(two)

    def test_an_unknown_format(self, tmp_path):
        with pytest.raises(ValueError, match=r"^unknown format 'csv' \(the formats are 'taillard' and 'vrf'\)$"):
            fsb.Instance.read(tmp_path / "any.txt", format="csv")


class TestSchedule:
    def test_hand_worked_schedule(self):
        instance = fsb.Instance(SMALL_TIMES)
        plan = fsb.schedule(instance, np.array(SMALL_SEQUENCE))
        np.testing.assert_array_equal(plan.sequence, SMALL_SEQUENCE)
        np.testing.assert_array_equal(plan.start, SMALL_START)
        np.testing.assert_array_equal(plan.finish, SMALL_FINISH)
        np.testing.assert_array_equal(plan.departure, SMALL_DEPARTURE)
        assert plan.flowtime == SMALL_FLOWTIME == fsb.evaluate(instance, SMALL_SEQUENCE)

    def test_schedule_of_a_benchmark_solution_is_consistent(self):
        instance = fsb.Instance.benchmark(10)
        sequence = np.random.default_rng(3).permutation(instance.jobs)
        plan = fsb.schedule(instance, sequence)
        np.testing.assert_array_equal(plan.finish - plan.start, instance.times[sequence])
        assert (plan.departure >= plan.finish).all()
        assert plan.flowtime == plan.departure[:, -1].sum() == fsb.evaluate(instance, list(sequence))

    @pytest.mark.parametrize(
        "sequence, error, message",
        [
            ([1, 0], ValueError, "^sequence has 2 jobs, instance small has 3$"),
            ([], ValueError, "^sequence has 0 jobs, instance small has 3$"),
            ([1, 3, 0], ValueError, r"^job 3 is not a job of instance small \(jobs 0 to 2\)$"),
            ([1, -1, 0], ValueError, r"^job -1 is not a job of instance small \(jobs 0 to 2\)$"),
            ([1, 2**16, 0], ValueError, r"^job 65536 is not a job of instance small \(jobs 0 to 2\)$"),
            ([2, 0, 2], ValueError, "^job 2 appears twice$"),
            ([[1, 0, 2]], ValueError, "^sequence must have 1 dimension, not 2$"),
            ([1.0, 0.0, 2.0], TypeError, "^sequence must hold integers, not float64$"),
        ],
    )
    @pytest.mark.parametrize("operation", [fsb.evaluate, fsb.schedule])
    def test_bad_sequences(self, operation, sequence, error, message):
        with pytest.raises(error, match=message):
            operation(fsb.Instance(SMALL_TIMES, name="small"), sequence)


class TestSolve:
    def test_result_and_trace(self):
        instance = fsb.Instance.benchmark(0)
        calls = []
        result = fsb.solve(
            instance, "varnel", seed=101, iterations=5, on_improvement=lambda *values: calls.append(values)
        )
        assert sorted(result.sequence) == list(range(instance.jobs))
        assert result.flowtime == fsb.evaluate(instance, result.sequence)
        assert calls == [tuple(entry) for entry in result.trace] and calls
        flowtimes = [entry.flowtime for entry in result.trace]
        assert flowtimes == sorted(set(flowtimes), reverse=True) and flowtimes[-1] == result.flowtime
        assert [entry.elapsed for entry in result.trace] == sorted(entry.elapsed for entry in result.trace)
        assert 0.0 <= result.time_to_best <= result.total_time

    @pytest.mark.parametrize("program", PROGRAMS)
    def test_an_iteration_budget_does_not_depend_on_the_clock(self, program):
        instance = fsb.Instance.benchmark(3)
        wall = fsb.solve(instance, program, seed=102, iterations=4)
        cpu = fsb.solve(instance, program, seed=102, iterations=4, clock="cpu")
        assert (wall.sequence.tolist(), wall.flowtime) == (cpu.sequence.tolist(), cpu.flowtime)
        assert wall.steps == cpu.steps == 4

    @pytest.mark.parametrize("program", PROGRAMS)
    def test_the_steps_of_a_time_limit_rerun_it_as_an_iteration_budget(self, program):
        instance = fsb.Instance.benchmark(3)
        timed = fsb.solve(instance, program, seed=102, time_limit=0.02)
        assert timed.steps >= 1
        counted = fsb.solve(instance, program, seed=102, iterations=timed.steps)
        assert (counted.sequence.tolist(), counted.steps) == (timed.sequence.tolist(), timed.steps)

    def test_seeds_give_different_searches(self):
        instance = fsb.Instance.benchmark(40)
        results = {fsb.solve(instance, "varnel", seed=seed, iterations=2).flowtime for seed in (100, 101, 102)}
        assert len(results) > 1

    @pytest.mark.parametrize("clock", ["wall", "cpu"])
    def test_a_time_limit_is_spent(self, clock):
        result = fsb.solve(fsb.Instance.benchmark(0), "tosken", time_limit=0.3, clock=clock)
        # The budget counts whole milliseconds of the clock, the time is measured to the microsecond:
        # a start late in its millisecond ends the budget up to one millisecond early.
        assert result.total_time >= 0.3 - 0.001

    def test_times_are_measured_to_the_microsecond(self):
        # A short search improves within a few milliseconds: at whole milliseconds its trace would be
        # 0.0, 0.001, 0.002 and its anytime curve a row of vertical lines.
        result = fsb.solve(fsb.Instance.benchmark(0), "ig", iterations=50)
        times = [entry.elapsed for entry in result.trace] + [result.time_to_best, result.total_time]
        assert all(round(time * 1e6) == pytest.approx(time * 1e6, abs=1e-6) for time in times)
        assert any(round(time * 1e3) != pytest.approx(time * 1e3, abs=1e-6) for time in times)
        assert result.time_to_best == result.trace[-1].elapsed

    @pytest.mark.parametrize(
        "arguments, error, message",
        [
            ({"program": "nawaz"}, ValueError, r"^unknown program 'nawaz' \(the programs are 'varnel'.* 'tosken'.*\)$"),
            ({"time_limit": 1.0}, ValueError, "^give time_limit or iterations, not both$"),
            ({"iterations": 0}, ValueError, "^iterations must be from 1 to 2147483647, not 0$"),
            ({"iterations": 2.0}, TypeError, ""),
            (
                {"iterations": None, "time_limit": 0},
                ValueError,
                "^time_limit must be a positive number of seconds, not 0$",
            ),
            (
                {"iterations": None, "time_limit": float("nan")},
                ValueError,
                "^time_limit must be a positive number of seconds, not nan$",
            ),
            ({"clock": "sundial"}, ValueError, r"^unknown clock 'sundial' \(the clocks are 'wall' and 'cpu'\)$"),
            ({"seed": -1}, ValueError, "^seed must be from 0 to 4294967295, not -1$"),
            ({"seed": 2**32}, ValueError, "^seed must be from 0 to 4294967295, not 4294967296$"),
            ({"seed": 1.5}, TypeError, ""),
            ({"on_improvement": 3}, TypeError, "^on_improvement must be callable or None$"),
        ],
    )
    def test_bad_arguments(self, arguments, error, message):
        with pytest.raises(error, match=message):
            fsb.solve(fsb.Instance.benchmark(0), **{"program": "tosken", "iterations": 1, **arguments})

    @pytest.mark.parametrize("program", PROGRAMS)
    def test_an_instance_smaller_than_a_block_is_solved(self, program):
        instance = fsb.Instance(SMALL_TIMES)
        result = fsb.solve(instance, program, iterations=2)
        assert sorted(result.sequence) == list(range(instance.jobs))
        assert result.flowtime == fsb.evaluate(instance, result.sequence)

    def test_an_exception_of_the_callback_stops_the_search(self):
        class Stop(Exception):
            pass

        def stop(*_):
            raise Stop

        with pytest.raises(Stop):
            fsb.solve(fsb.Instance.benchmark(0), "tosken", time_limit=120, on_improvement=stop)

    def test_an_interrupt_stops_the_search(self):
        timer = threading.Timer(0.5, _thread.interrupt_main)
        started = time.monotonic()
        timer.start()
        try:
            with pytest.raises(KeyboardInterrupt):
                fsb.solve(fsb.Instance.benchmark(0), "tosken", time_limit=120)
        finally:
            timer.cancel()
        # Far below the budget: the interrupt ended the search, it did not
        # merely wait for it to end.
        assert time.monotonic() - started < 60
        assert fsb.solve(fsb.Instance.benchmark(0), "tosken", iterations=1).flowtime > 0


def _run_script(script):
    """Runs script in a fresh interpreter with the package of these tests."""
    return subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=300)


def test_an_interrupt_stops_the_solves_of_every_thread():
    # Each solve raises KeyboardInterrupt in its own thread; the main thread,
    # waiting in join, gets its own.
    outcome = _run_script(
        """
import os, signal, threading, time
import fsb
raised = []
def work():
    try:
        fsb.solve(fsb.Instance.benchmark(30), "tosken", time_limit=120)
    except KeyboardInterrupt:
        raised.append(threading.current_thread().name)
threads = [threading.Thread(target=work, name=str(k)) for k in range(2)]
for thread in threads:
    thread.start()
from fsb._running_solves import RUNNING
while len(RUNNING._solves) < 2:  # both solves running
    time.sleep(0.01)
try:
    os.kill(os.getpid(), signal.SIGINT)
    for thread in threads:
        thread.join()
except KeyboardInterrupt:
    print("main")
for thread in threads:
    thread.join()
print(sorted(raised))
"""
    )
    assert outcome.returncode == 0, outcome.stderr
    assert outcome.stdout == "main\n['0', '1']\n"


def test_a_solve_in_a_daemon_thread_ends_cleanly_at_exit():
    outcome = _run_script(
        """
import threading, time
import fsb
instance = fsb.Instance.benchmark(100)
for _ in range(3):
    threading.Thread(target=lambda: fsb.solve(instance, "tosken", time_limit=120), daemon=True).start()
time.sleep(0.2)
print("exit")
"""
    )
    assert (outcome.returncode, outcome.stdout, outcome.stderr) == (0, "exit\n", "")


# Sized so that one solve runs for about a second: long enough for two to
# show whether they ran side by side.
PARALLEL_INSTANCE = 30
PARALLEL_ITERATIONS = 400


def test_solves_in_two_threads_run_side_by_side():
    instance = fsb.Instance.benchmark(PARALLEL_INSTANCE)
    alone = fsb.solve(instance, "tosken", iterations=PARALLEL_ITERATIONS)
    spans, results = [None, None], [None, None]

    def work(index):
        # A search's span ends when its thread has the result back and
        # began total_time before on the same clock: had a solve kept the GIL
        # while it waited, the other could not have started until it was over.
        results[index] = fsb.solve(instance, "tosken", iterations=PARALLEL_ITERATIONS)
        end = time.monotonic()
        spans[index] = (end - results[index].total_time, end)

    threads = [threading.Thread(target=work, args=(index,)) for index in range(2)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert all(
        (result.sequence.tolist(), result.flowtime) == (alone.sequence.tolist(), alone.flowtime) for result in results
    )
    overlap = min(end for _, end in spans) - max(start for start, _ in spans)
    assert overlap > 0.5 * min(end - start for start, end in spans)


@pytest.mark.parametrize(
    "arguments, message",
    [
        ({"times": np.array([[2**63, 1]], dtype=np.uint64)}, r"^times holds a value above 9223372036854775807$"),
        ({"times": [[1, 2], [3, 4]], "reference": 0}, r"reference 0, but its processing times are not all zero$"),
        ({"times": [[1]], "reference": 2**70}, r"^instance: reference flowtime 1180591620717411303424 is more than "),
        # The names the programs refuse: results rows split at commas.
        ({"times": [[1]], "name": "a,b"}, r'^the instance name "a,b" holds a comma, a double quote or a control char'),
        ({"times": [[1]], "name": 'a"b'}, r'^the instance name "a"b" holds a comma, a double quote or a control char'),
        ({"times": [[1]], "name": "a\tb"}, r"^the instance name .* holds a comma, a double quote or a control char"),
    ],
)
def test_instances_the_programs_refuse_are_refused(arguments, message):
    with pytest.raises(ValueError, match=message):
        fsb.Instance(**arguments)
    assert fsb.Instance([[0, 0], [0, 0]], reference=0).reference == 0

"""Batch runs: replications of programs on instances, as a table with the
columns of the programs' results CSV (--results), and the reader of such a
CSV into the same table."""

from __future__ import annotations

import math
import operator
import os
import warnings
from decimal import Decimal
from typing import Callable, Dict, Iterable, List, Optional, Sequence, Tuple, Union

import numpy as np

from . import _fsb
from ._checks import _check_clock, _check_seed, _check_threads
from ._fsb import Instance
from ._progress import RunProgress
from .python_program import PythonProgram
from ._running_solves import RUNNING

# The columns of a results row, in the order of the file.
COLUMNS = (
    "program",
    "instance",
    "instance_name",
    "replication",
    "seed",
    "jobs",
    "machines",
    "clock",
    "budget_ms",
    "iterations",
    "steps",
    "flowtime",
    "reference",
    "rpd",
    "check",
    "time_to_best_s",
    "total_time_s",
    "permutation",
    "parameters",
)
_INTEGERS = ("instance", "replication", "seed", "jobs", "machines", "flowtime")
# steps: NA for the rows of files begun before the rows recorded them.
_OPTIONAL_INTEGERS = ("iterations", "steps", "reference")
_FLOATS = ("budget_ms", "time_to_best_s", "total_time_s")


class RunInterrupted(KeyboardInterrupt):
    """Ctrl-C stopped fsb.run: a KeyboardInterrupt that carries the rows of
    the replications that had finished.

    Attributes
    ----------
    results : pandas.DataFrame
        The finished rows, as fsb.run would have returned them.
    """

    def __init__(self, results) -> None:
        super().__init__(f"interrupted after {len(results)} replications")
        self.results = results


class Permutation(np.ndarray):
    """A job order in a table's permutation column: a numpy int32 array whose
    str() is the results file's text, job indices separated by spaces, so
    that DataFrame.to_csv writes the column as the file holds it."""

    def __str__(self) -> str:
        # Only a job order itself: arrays made from several (np.stack) print as numpy's.
        if self.ndim != 1:
            return str(self.view(np.ndarray))
        return " ".join(str(job) for job in self.tolist())


def _permutation(jobs) -> Permutation:
    return np.asarray(jobs, dtype=np.int32).view(Permutation)


def _frame(rows: List[dict]):
    import pandas as pd

    frame = pd.DataFrame(rows, columns=[column for column in COLUMNS if not rows or column in rows[0]])
    for column in _OPTIONAL_INTEGERS:
        if column in frame:
            frame[column] = frame[column].astype("Int64")
    for column in _INTEGERS:
        if column in frame:
            frame[column] = frame[column].astype("int64")
    for column in _FLOATS + ("rpd",):
        if column in frame:
            frame[column] = frame[column].astype("float64")
    return frame


_TRACE_COLUMNS = (
    "program",
    "instance",
    "instance_name",
    "replication",
    "elapsed_ms",
    "step",
    "flowtime",
    "elapsed_us",
    "parameters",
)


def _trace_frame(texts: List[str]):
    import pandas as pd

    records = [_fields(line, "fsb.run") for text in texts for line in text.splitlines()]
    frame = pd.DataFrame(records, columns=list(_TRACE_COLUMNS))
    for column in ("instance", "replication", "step", "flowtime", "elapsed_us"):
        frame[column] = frame[column].astype("int64")
    frame["elapsed_ms"] = frame["elapsed_ms"].astype("float64")
    return frame


def _instances_of(instances) -> List[Instance]:
    if isinstance(instances, (Instance, int, str)):
        instances = [instances]
    return [entry if isinstance(entry, Instance) else Instance.benchmark(entry) for entry in instances]


def _share_of(share) -> Tuple[int, int]:
    if share is None:
        return 0, 0
    try:
        index, count = (operator.index(part) for part in share)
    except (TypeError, ValueError):
        raise TypeError(f"share must be a pair (i, k) of whole numbers, not {share!r}") from None
    if not (count >= 1 and 1 <= index <= count):
        raise ValueError(f"share must be (i, k) with 1 <= i <= k, not {share!r}")
    return index, count


def _time_factor(time_factor: Optional[float]) -> float:
    if time_factor is None:
        return _fsb._DEFAULT_TIME_FACTOR
    value = float(time_factor)
    if not (math.isfinite(value) and value > 0.0):
        raise ValueError(f"time_factor must be a positive number of milliseconds, not {time_factor!r}")
    return value


def _path(path, name: str) -> str:
    if path is None:
        return ""
    text = os.fspath(path)
    if text == "":
        raise ValueError(f"{name}: the file name is empty")
    return text


def run(
    instances: Union[Instance, int, str, Iterable[Union[Instance, int, str]]],
    programs: Union[str, PythonProgram, Sequence[Union[str, PythonProgram]]],
    replications: int = 5,
    first_seed: int = 100,
    time_limit: Optional[float] = None,
    iterations: Optional[int] = None,
    clock: str = "wall",
    workers: Optional[int] = None,
    parameters: Optional[Dict[str, float]] = None,
    progress: Union[bool, Callable[[int, int], object]] = True,
    *,
    time_factor: Optional[float] = None,
    results: Optional[Union[str, os.PathLike]] = None,
    traces: Optional[Union[bool, str, os.PathLike]] = None,
    resume: bool = False,
    share: Optional[Tuple[int, int]] = None,
    output_dir: Optional[Union[str, os.PathLike]] = None,
    threads: int = 1,
):
    """Runs the programs' experiment: replications of programs on instances,
    by the programs' own experiment driver, into a table.

    Every guarantee of the programs holds: the rows are those the programs
    write with --results for the same instances and arguments (with
    iterations, all but the measured times are equal), a results file is
    owned by one run at a time, resume=True runs only what the file lacks,
    by --resume's rules and refusals. Nothing is printed but the progress;
    the four result files (Permutation.txt, error.txt, Deviation.txt,
    sta_prd.txt) are written only into an output_dir given. Several
    programs run one after the other, each a run of its own.

    Parameters
    ----------
    instances : Instance, int, str or an iterable of them
        Instances, or benchmark ids or names (Instance.benchmark). Benchmark
        instances alone run as the programs' --instances: numbered by id and
        in id order. Any other list runs as --instance-file: numbered by its
        place in the list. An instance given twice (by name) is refused.
    programs : str, PythonProgram or a sequence of them
        Names of fsb.programs(), or searches written in Python
        (fsb.PythonProgram), each run as a program is: its rows carry its
        name and its parameters.
    replications : int, default 5
    first_seed : int, default 100
        Replication r is seeded first_seed + r (--first-seed).
    time_limit : None
        No longer taken: the programs' budget is machines x jobs x
        time_factor ms, per instance; a time_limit raises ValueError naming
        time_factor.
    iterations : int, optional
        The deterministic budget (--iterations; see fsb.solve).
    clock : {"wall", "cpu"}, default "wall"
        The clock of the budgets and times (--clock). The programs' is the
        wall clock; on a shared machine "cpu" (each replication's thread's
        CPU time) gives every replication the same budget however many run
        side by side.
    workers : int, optional
        Replications run side by side (--jobs); the number of processors by
        default. Those of a PythonProgram take turns for the GIL but in the
        kernels that release it: for short kernels, workers=1 and shares in
        processes give the cores (see docs/python_search.md).
    parameters : dict, optional
        Parameters by name for every program given (see fsb.solve).
    progress : bool or callable, default True
        True shows the replications done on stderr; a callable is called as
        progress(done, total) in the calling thread after each replication
        (total: those of the programs run so far and of the current one,
        without the rows a resume keeps); an exception it raises stops the
        run and is raised by fsb.run, KeyboardInterrupt as RunInterrupted.
    time_factor : float, optional
        The budget of an instance is machines x jobs x time_factor ms
        (--time-factor; 100 by default).
    results : str or os.PathLike, optional
        The results file the rows are appended to (--results).
    traces : bool, str or os.PathLike, optional
        A path appends every replication's trace to that file (--trace);
        True only collects it. Either way the table's attrs["traces"] then
        holds the trace rows of the replications this call ran, columns
        program, instance, instance_name, replication, elapsed_ms, step,
        flowtime, elapsed_us and parameters, as the trace file holds them.
    resume : bool, default False
        Runs only the replications the results file lacks (--resume; needs
        results and one program); the table then holds the kept rows too.
    share : (int, int), optional
        (i, k): only share i of k of the (instance, replication) pairs
        (--share i/k); the programs' --summarize of the k results files is
        that of the whole run.
    output_dir : str or os.PathLike, optional
        Where the four result files are written (--output-dir); none by
        default.
    threads : int, default 1
        Threads of each replication's local searches and start construction
        (--threads): under iterations the rows are those of one thread; with a
        clock more steps fit the budget. workers x threads cores are used.
        Not recorded in the rows.

    Returns
    -------
    pandas.DataFrame
        One row per replication, as fsb.read_results reads the results file
        (the kept rows of a resume included), in the order of the programs,
        the instances and the replications.

    Raises
    ------
    ValueError, TypeError
        For a bad argument or a results file the run cannot continue,
        before anything runs.
    Exception
        Whatever a PythonProgram's solve raised, with its traceback: the
        run stopped (the rows that finished before are in the results
        file, which resume=True continues).
    OSError
        For a file that cannot be made, locked or appended to, before
        anything runs; or, after the run, when some output failed (each
        failure is reported on stderr).
    RuntimeError
        When a search could not run (the run stopped) or no worker thread
        could be started.
    RunInterrupted
        When Ctrl-C (or a progress callable's KeyboardInterrupt) stopped the run:
        every running replication ends within milliseconds, none starts
        after it, and the exception's results hold the rows of those that
        finished, which are in the results file too: resume=True runs the
        rest. A run in a daemon thread is stopped the same way at the
        interpreter's exit.

    Examples
    --------
    >>> import fsb
    >>> table = fsb.run(["ta001", 1], "tosken", replications=2, iterations=3, progress=False)
    >>> table[["instance", "replication", "seed", "check"]].values.tolist()
    [[0, 0, 100, 'pass'], [0, 1, 101, 'pass'], [1, 0, 100, 'pass'], [1, 1, 101, 'pass']]
    """

    if time_limit is not None:
        raise ValueError(
            "time_limit is no longer taken by fsb.run: its budget is machines x jobs x time_factor ms per instance, "
            "as the programs'; give time_factor (or fsb.solve's time_limit for one replication)"
        )
    chosen = _instances_of(instances)
    chosen_programs = [programs] if isinstance(programs, (str, PythonProgram)) else list(programs)
    names = [program if isinstance(program, str) else program.name for program in chosen_programs]
    count = int(replications)
    if not 1 <= count <= 20:
        raise ValueError(f"replications must be from 1 to 20, not {replications}")
    _check_clock(clock)
    first = _check_seed(first_seed)
    _check_seed(first + count - 1)
    budget_iterations = 0
    if iterations is not None:
        budget_iterations = operator.index(iterations)
        if not 1 <= budget_iterations <= 2**31 - 1:
            raise ValueError(f"iterations must be from 1 to {2**31 - 1}, not {budget_iterations}")
    factor = _time_factor(time_factor)
    worker_count = (os.cpu_count() or 1) if workers is None else int(workers)
    thread_count = _check_threads(threads)
    if worker_count < 1:
        raise ValueError(f"workers must be at least 1, not {workers}")
    index, shares = _share_of(share)
    results_file = _path(results, "results")
    collect_traces = traces is not None and traces is not False
    trace_file = "" if traces is None or isinstance(traces, bool) else _path(traces, "traces")
    if resume and not results_file:
        raise ValueError("resume=True needs results=: the rows to keep are the results file's")
    if resume and len(names) != 1:
        raise ValueError("resume=True takes one program: a results file is resumed by the run that began it")
    directory = "" if output_dir is None else os.fspath(output_dir) or "."
    for program in chosen_programs:
        _fsb._parameters_text(program, parameters)  # every program and parameter checked before anything runs

    row_texts: List[str] = []
    trace_texts: List[str] = []
    earlier = [0]  # the replications the programs before this one ran
    bar = None if callable(progress) else RunProgress(bool(progress), "fsb.run", "replication")

    def told(done: int, total: int) -> None:
        if bar is None:
            progress(earlier[0] + done, earlier[0] + total)
        else:
            bar(earlier[0] + done, earlier[0] + total)

    def end_line() -> None:
        if bar is not None:
            bar.close()  # the bar's line ends before anything else is printed

    def frame():
        table = _frame([_row_of(text) for text in row_texts])
        order = {name: k for k, name in enumerate(names)}
        if len(table):
            table = table.sort_values(
                ["program", "instance", "replication"], key=lambda c: c.map(order) if c.name == "program" else c
            ).reset_index(drop=True)
        if collect_traces:
            table.attrs["traces"] = _trace_frame(trace_texts)
        return table

    for name, program in zip(names, chosen_programs):
        cancellation = RUNNING.start()
        outcome = None
        try:
            outcome = _fsb._run(
                program,
                chosen,
                count,
                first,
                budget_iterations,
                factor,
                clock == "cpu",
                worker_count,
                thread_count,
                results_file,
                trace_file,
                bool(resume),
                index,
                shares,
                directory,
                collect_traces,
                parameters,
                cancellation,
                row_texts,
                trace_texts,
                told,
            )
        except KeyboardInterrupt:
            pass
        finally:
            interrupted = RUNNING.finish(cancellation)
        if outcome is None or interrupted or outcome[2]:
            end_line()
            raise RunInterrupted(frame()) from None
        done, total, _, search_failed, threads_failed, output_failed = outcome
        earlier[0] += total
        if search_failed:
            raise RuntimeError(f"fsb.run: a search of {name} could not run (reported on stderr); the run stopped")
        if threads_failed and done == 0 and total > 0:
            raise RuntimeError("fsb.run: no worker thread could be started (reported on stderr)")
        if output_failed:
            raise OSError(f"fsb.run: an output of the run of {name} could not be written (reported on stderr)")
    end_line()
    return frame()


def _row_of(text: str) -> dict:
    """The row of a results line of the current layout, as read_results reads it."""
    fields = _fields(text.rstrip("\n"), "fsb.run")
    row = {column: _parse(value, column, "fsb.run") for column, value in zip(COLUMNS, fields)}
    row["permutation"] = _job_order(row["permutation"], row["jobs"], "fsb.run")
    return row


def _parse(value: str, column: str, where: str):
    try:
        if column in _INTEGERS:
            return int(value)
        if column in _OPTIONAL_INTEGERS:
            return None if value == "" else int(value)
        if column in _FLOATS or column == "rpd":
            return np.nan if value == "" else float(value)
    except ValueError:
        raise ValueError(f"{where}: {column} is not a number: '{value}'") from None
    return value


def _shortest(value: float) -> str:
    """A double as the programs write it: the shortest digits that read back
    as the same value, in fixed or scientific form, whichever is shorter
    (fixed on a tie), as C++'s to_chars writes it."""
    if value == 0.0:
        return "-0" if math.copysign(1.0, value) < 0 else "0"
    sign, digits, exponent = Decimal(repr(value)).as_tuple()
    text = "".join(str(digit) for digit in digits).rstrip("0")
    exponent += len(digits) - len(text)
    point = len(text) + exponent  # digits before the decimal point
    if exponent >= 0:
        fixed = text + "0" * exponent
    elif point > 0:
        fixed = text[:point] + "." + text[point:]
    else:
        fixed = "0." + "0" * -point + text
    power = point - 1
    scientific = (
        text[0] + ("." + text[1:] if len(text) > 1 else "") + ("e-" if power < 0 else "e+") + f"{abs(power):02d}"
    )
    return ("-" if sign else "") + (fixed if len(fixed) <= len(scientific) else scientific)


def _field(value, column: str) -> str:
    import pandas as pd

    if column == "permutation":
        return " ".join(str(int(job)) for job in (value.split() if isinstance(value, str) else value))
    if pd.isna(value):
        return ""
    if column in _FLOATS or column == "rpd":
        return _shortest(float(value))
    if column in _INTEGERS or column in _OPTIONAL_INTEGERS:
        return str(int(value))
    return str(value)


def _quoted(field: str) -> str:
    return '"' + field.replace('"', '""') + '"' if "," in field or '"' in field else field


def write_results(frame, path: Union[str, os.PathLike]) -> None:
    """Writes a table of results rows (fsb.run's, fsb.read_results') as a
    results file, as the programs write one: the header of the table's
    columns, then each row with the programs' formatting, so that the
    programs' --summarize and --resume and the report read it. The file is
    written anew.

    Parameters
    ----------
    frame : pandas.DataFrame
        Columns of the results CSV (fsb.experiment.COLUMNS), in that order;
        a permutation is a sequence of job indices or their text.
    path : str or os.PathLike

    Raises
    ------
    ValueError
        For a column that is not one of the results CSV, or out of order.
    """
    columns = list(frame.columns)
    unknown = [column for column in columns if column not in COLUMNS]
    if unknown:
        raise ValueError(f"not a results column: {unknown[0]!r}")
    if columns != [column for column in COLUMNS if column in columns]:
        raise ValueError("the columns must be in the order of the results CSV (fsb.experiment.COLUMNS)")
    lines = [",".join(columns)]
    for values in frame.itertuples(index=False, name=None):
        fields = [_field(value, column) for value, column in zip(values, columns)]
        lines.append(",".join(_quoted(field) for field in fields))
    with open(path, "w", encoding="utf-8", newline="") as file:
        file.write("\n".join(lines) + "\n")


def _fields(line: str, where: str) -> List[str]:
    """The fields of one line as the programs' reader splits them: a field in
    double quotes may hold commas and doubled quotes, and a quote never runs
    on into the next line, so that one line is never merged with another."""
    if '"' not in line:
        return line.split(",")
    fields = [""]
    quoted = False
    at = 0
    while at < len(line):
        c = line[at]
        if quoted:
            if c != '"':
                fields[-1] += c
            elif line[at + 1 : at + 2] == '"':
                fields[-1] += c
                at += 1
            else:
                quoted = False
        elif c == '"':
            quoted = True
        elif c == ",":
            fields.append("")
        else:
            fields[-1] += c
        at += 1
    if quoted:
        raise ValueError(f"{where}: a quoted field is not closed")
    return fields


def _job_order(value: str, jobs: int, where: str) -> Permutation:
    # The one reader of permutation texts, the programs' own.
    try:
        return _permutation(_fsb._job_numbers(value, jobs))
    except ValueError as problem:
        raise ValueError(f"{where}: permutation: {problem}") from None


def read_results(path: Union[str, os.PathLike]):
    r"""Reads a results CSV (the programs' --results) into the table fsb.run
    returns.

    Columns are read by name: a file of an earlier layout (without steps,
    parameters, or instance_name, clock and check) gives a table of its own
    columns; one joined from files of several layouts with their headers
    has the columns of all, empty (None, NA or NaN) in the rows of a layout
    without them. A torn last row (no line break: a write cut short) is skipped
    with a warning, as the programs skip it.

    Parameters
    ----------
    path : str or os.PathLike

    Returns
    -------
    pandas.DataFrame
        program, instance_name, clock, check and parameters as str; instance,
        replication, seed, jobs, machines and flowtime as int64; iterations,
        steps and reference as Int64 (NA where the file has no value); budget_ms,
        rpd (NaN without a reference), time_to_best_s and total_time_s as
        float64; permutation as numpy int32 arrays.

    Raises
    ------
    FileNotFoundError, IsADirectoryError, PermissionError
        When the file cannot be opened.
    ValueError
        Naming the file and line of a row that cannot be read.

    Examples
    --------
    >>> import os, tempfile, fsb
    >>> path = os.path.join(tempfile.mkdtemp(), "rows.csv")
    >>> row = ("tosken,2,shop.txt,0,100,3,2,cpu,600,5,5,25,,,pass,0,0.001,1 0 2,"
    ...        "greedy-weight=0.55;temperature-factor=0.2;largest-block=16;trial-fraction=0.3")
    >>> _ = open(path, "w").write(",".join(fsb.experiment.COLUMNS) + "\n" + row + "\n")
    >>> table = fsb.read_results(path)
    >>> table.loc[0, "flowtime"], table.loc[0, "permutation"].tolist(), table.loc[0, "reference"]
    (25, [1, 0, 2], <NA>)
    """
    with open(path, "rb") as file:
        data = file.read()
    # Bytes that are not UTF-8 (a name of an older file) read as the programs
    # now write them, \xNN.
    lines = data.decode("utf-8", errors="backslashreplace").split("\n")
    if lines[-1].strip():
        warnings.warn(
            f"{os.fspath(path)}:{len(lines)}: the last row has no line break (a write cut short); skipped", stacklevel=2
        )
    records = [
        (number, _fields(line.removesuffix("\r"), f"{os.fspath(path)}:{number}"))
        for number, line in enumerate(lines[:-1], start=1)
        if line.strip()
    ]
    if not records:
        raise ValueError(f"{os.fspath(path)}: no header line")
    header = records[0][1]
    unknown = [name for name in header if name not in COLUMNS]
    if unknown:
        raise ValueError(f"{os.fspath(path)}:{records[0][0]}: not a results header: unknown column {unknown[0]!r}")
    seen = set(header)
    rows = []
    for number, fields in records:
        where = f"{os.fspath(path)}:{number}"
        # The first line is the header; a later header (files joined with
        # theirs, of any layout) names the columns of the rows after it; a
        # row's instance is never a name.
        if number == records[0][0] or all(name in COLUMNS for name in fields):
            header = fields
            seen.update(header)
            if "permutation" in header and "jobs" not in header:
                raise ValueError(f"{where}: a permutation column needs the jobs column")
            continue
        if len(fields) != len(header):
            raise ValueError(f"{where}: expected {len(header)} fields as in the header, found {len(fields)}")
        row = {column: _parse(value, column, where) for column, value in zip(header, fields)}
        if "permutation" in row:
            row["permutation"] = _job_order(row["permutation"], row["jobs"], where)
        rows.append(row)
    for row in rows:
        for column in seen.difference(row):
            row[column] = None
    frame = _frame(rows) if rows else _frame([])
    return frame[[column for column in COLUMNS if column in seen]]

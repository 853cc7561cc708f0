"""Batch runs: replications of programs on instances, as a table with the
columns of the programs' results CSV (--results), and the reader of such a
CSV into the same table."""

from __future__ import annotations

import concurrent.futures
import os
import threading
import warnings
from typing import Dict, Iterable, List, Optional, Sequence, Union

import numpy as np

from . import _fsb
from ._checks import _budget, _check_clock, _check_seed
from ._fsb import Instance, evaluate
from ._progress import RunProgress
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


def _relative_percent_deviation(flowtime: int, reference: int) -> float:
    # As the programs compute it: the difference in integers, then doubles.
    if reference == 0 and flowtime == 0:
        return 0.0
    return float(flowtime - reference) * 100.0 / float(reference)


def _row(
    program: str,
    number: int,
    instance: Instance,
    replication: int,
    seed: int,
    clock: str,
    budget_ms: float,
    iterations: Optional[int],
    result,
    parameters_text: str,
) -> dict:
    sequence = result.sequence
    passed = sorted(sequence.tolist()) == list(range(instance.jobs)) and evaluate(instance, sequence) == result.flowtime
    reference = instance.reference
    return {
        "program": program,
        "instance": number,
        "instance_name": instance.name,
        "replication": replication,
        "seed": seed,
        "jobs": instance.jobs,
        "machines": instance.machines,
        "clock": clock,
        "budget_ms": budget_ms,
        "iterations": iterations,
        "steps": result.steps,
        "flowtime": result.flowtime,
        "reference": reference,
        "rpd": np.nan if reference is None else _relative_percent_deviation(result.flowtime, reference),
        "check": "pass" if passed else "fail",
        "time_to_best_s": result.time_to_best,
        "total_time_s": result.total_time,
        "permutation": sequence,
        "parameters": parameters_text,
    }


def _instances_of(instances) -> List[Instance]:
    if isinstance(instances, (Instance, int, str)):
        instances = [instances]
    return [entry if isinstance(entry, Instance) else Instance.benchmark(entry) for entry in instances]


def run(
    instances: Union[Instance, int, str, Iterable[Union[Instance, int, str]]],
    programs: Union[str, Sequence[str]],
    replications: int = 5,
    first_seed: int = 100,
    time_limit: Optional[float] = None,
    iterations: Optional[int] = None,
    clock: str = "cpu",
    workers: Optional[int] = None,
    parameters: Optional[Dict[str, float]] = None,
    progress: bool = True,
):
    """Runs replications of programs on instances, as the programs do, into
    a table.

    Replication r of an instance is seeded first_seed + r; the rows are
    those the programs write with --results for the same instances and
    arguments (with iterations, all but the measured times are equal).

    Parameters
    ----------
    instances : Instance, int, str or an iterable of them
        Instances, or benchmark ids or names (Instance.benchmark). An
        instance is numbered by its benchmark id, or else by its position in
        the list, as the programs number the instances of --instance-file.
    programs : str or sequence of str
        Names of fsb.programs().
    replications : int, default 5
    first_seed : int, default 100
    time_limit : float, optional
        Seconds per replication.
    iterations : int, optional
        The deterministic budget (see fsb.solve). With neither, the
        programs' own budget, machines x jobs x 100 ms.
    clock : {"cpu", "wall"}, default "cpu"
        The CPU time of each replication's thread is the same however many
        run side by side; the wall clock is not.
    workers : int, optional
        Replications run side by side; the number of processors by default.
    parameters : dict, optional
        Parameters by name for every program given (see fsb.solve).
    progress : bool, default True
        Draw the replications done as a progress bar (tqdm) on stderr, or
        in a notebook under the cell.

    Returns
    -------
    pandas.DataFrame
        One row per replication, in the order of the programs, the
        instances and the replications; the columns of the results CSV
        (see fsb.read_results).

    Raises
    ------
    ValueError, TypeError
        For a bad argument, before anything runs.
    RunInterrupted
        When Ctrl-C stopped the run: every running replication ends within
        milliseconds, none starts after it, and the exception's results
        hold the rows of those that finished.

    Examples
    --------
    >>> import fsb
    >>> table = fsb.run(["ta001", 1], "tosken", replications=2, iterations=3, progress=False)
    >>> table[["instance", "replication", "seed", "check"]].values.tolist()
    [[0, 0, 100, 'pass'], [0, 1, 101, 'pass'], [1, 0, 100, 'pass'], [1, 1, 101, 'pass']]
    """
    # fsb.solve, the call every replication is: the package defines it after
    # it has imported this module, so it is looked up when a run starts.
    from . import solve

    chosen = _instances_of(instances)
    names = [programs] if isinstance(programs, str) else list(programs)
    count = int(replications)
    if not 1 <= count <= 20:
        raise ValueError(f"replications must be from 1 to 20, not {replications}")
    _check_clock(clock)
    first = _check_seed(first_seed)
    _check_seed(first + count - 1)
    worker_count = (os.cpu_count() or 1) if workers is None else int(workers)
    if worker_count < 1:
        raise ValueError(f"workers must be at least 1, not {workers}")
    texts = {name: _fsb._parameters_text(name, parameters) for name in names}
    for instance in chosen:
        _budget(instance, time_limit, iterations)

    tasks = []
    for name in names:
        for position, instance in enumerate(chosen):
            number = instance.benchmark_id if instance.benchmark_id is not None else position
            budget_ms = _fsb._default_budget_ms(instance) if time_limit is None else float(time_limit) * 1000.0
            for r in range(count):
                tasks.append((name, number, instance, r, first + r, budget_ms))

    stopping = threading.Event()  # set once interrupted: no replication starts after it

    def one(task):
        if stopping.is_set():
            return None
        name, number, instance, r, seed, budget_ms = task
        result = solve(
            instance, name, seed=seed, time_limit=time_limit, iterations=iterations, clock=clock, parameters=parameters
        )
        if stopping.is_set():  # it started before the flag and ended after the interrupt
            return None
        return _row(name, number, instance, r, seed, clock, budget_ms, iterations, result, texts[name])

    rows: List[Optional[dict]] = [None] * len(tasks)
    shown = RunProgress(progress, "fsb.run", "replication")
    executor = concurrent.futures.ThreadPoolExecutor(max_workers=worker_count)
    futures = {executor.submit(one, task): k for k, task in enumerate(tasks)}
    done = 0
    try:
        pending = set(futures)
        while pending:
            finished, pending = concurrent.futures.wait(
                pending, timeout=0.1, return_when=concurrent.futures.FIRST_COMPLETED
            )
            for future in finished:
                rows[futures[future]] = future.result()
                done += 1
                shown(done, len(tasks))
    except KeyboardInterrupt:
        # A replication that started after the interrupt's own cancelling is
        # cancelled here; none starts after the flag.
        stopping.set()
        RUNNING.interrupt_all()
        executor.shutdown(wait=True, cancel_futures=True)
        for future, k in futures.items():
            if future.done() and not future.cancelled() and future.exception() is None and future.result() is not None:
                rows[k] = future.result()
        finished_rows = [row for row in rows if row is not None]
        shown(len(finished_rows), len(tasks))
        raise RunInterrupted(_frame(finished_rows)) from None
    except BaseException:
        executor.shutdown(wait=True, cancel_futures=True)
        raise
    finally:
        shown.close()  # the bar's line ends before anything else is printed
    executor.shutdown(wait=True)
    return _frame(rows)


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


def _permutation(value: str, jobs: int, where: str):
    # The one reader of permutation texts, the programs' own.
    try:
        return _fsb._job_numbers(value, jobs)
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
            row["permutation"] = _permutation(row["permutation"], row["jobs"], where)
        rows.append(row)
    for row in rows:
        for column in seen.difference(row):
            row[column] = None
    frame = _frame(rows) if rows else _frame([])
    return frame[[column for column in COLUMNS if column in seen]]

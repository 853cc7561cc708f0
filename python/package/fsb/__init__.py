"""The permutation flow shop with blocking, total flowtime: instances, their
evaluation and schedules, the searches of the programs (fsb.programs() lists
them), batch runs into a table (fsb.run) and plots (fsb.plot).

Examples
--------
>>> import fsb
>>> instance = fsb.Instance.benchmark(0)
>>> result = fsb.solve(instance, "tosken", iterations=10)
>>> fsb.evaluate(instance, result.sequence) == result.flowtime
True

A solve with the same program, instance, seed and iteration budget gives the
same result as the program's replication with that seed (PROGRAM
--iterations N; replication r has seed 100 + r).
"""

from __future__ import annotations

import math
import warnings
from typing import Callable, Dict, List, NamedTuple, Optional, Tuple, Union

import numpy as np
import numpy.typing as npt

from . import _fsb, plot  # noqa: F401  (fsb.plot)
from ._checks import CLOCKS, _budget, _check_clock, _check_seed, _check_threads  # noqa: F401  (fsb.CLOCKS)
from ._fsb import Instance, evaluate, read_references
from ._fsb import Evaluator, RandomStream, acceptance_temperature, accepts  # the kernels
from ._fsb import SearchContext
from ._running_solves import RUNNING
from .experiment import RunInterrupted, read_results, run, write_results
from .python_program import PythonProgram

__version__: str = _fsb.__version__

__all__ = [
    "Evaluator",
    "Instance",
    "Improvement",
    "Parameter",
    "Program",
    "PythonProgram",
    "RandomStream",
    "Result",
    "RunInterrupted",
    "Schedule",
    "SearchContext",
    "acceptance_temperature",
    "accepts",
    "evaluate",
    "programs",
    "read_references",
    "read_results",
    "run",
    "schedule",
    "solve",
    "write_results",
]

# Shown as fsb.NAME, where users find them.
for _name in ("Instance", "evaluate", "read_references"):
    globals()[_name].__module__ = __name__
for _name in ("Evaluator", "RandomStream", "acceptance_temperature", "accepts", "SearchContext"):
    globals()[_name].__module__ = __name__


class Parameter(NamedTuple):
    """A parameter of a program's search: fsb.programs() lists those of the
    programs, and a search written in Python declares its own with it
    (fsb.PythonProgram), giving the fields after description where they
    differ from the defaults.

    Attributes
    ----------
    name : str
        Its name, as the programs' option without the leading "--".
    default : int or float
        The value the program runs with.
    description : str, default ""
        What it sets, in one line.
    integral : bool, default False
        Whether it is a count, a whole number (an int here).
    lowest : int or float, default -math.inf
        The least value it takes, or the bound it stays above when
        lowest_excluded.
    lowest_excluded : bool, default False
        Whether the range is open at lowest.
    highest : int or float, default math.inf
        The greatest value it takes; math.inf when it has no upper bound.
    tuning : tuple of two numbers or None, default None
        The closed range a tuning searches (tuning/tune.sh hands it to
        irace), within the valid one; every program has one, a Python
        program's parameter may leave it out.

    Examples
    --------
    >>> import fsb
    >>> tosken = {program.name: program for program in fsb.programs()}["tosken"]
    >>> [(p.name, p.lowest, p.lowest_excluded, p.highest, p.tuning) for p in tosken.parameters][2:]
    [('largest-block', 1, False, inf, (1, 32)), ('trial-fraction', 0.0, True, 1.0, (0.01, 1.0))]
    """

    name: str
    default: int | float
    description: str = ""
    integral: bool = False
    lowest: int | float = -math.inf
    lowest_excluded: bool = False
    highest: int | float = math.inf
    tuning: Optional[Tuple[int | float, int | float]] = None


class Program(NamedTuple):
    """A program of the system: a search that solve runs by its name.

    Attributes
    ----------
    name : str
        "varnel", "tosken", ...
    description : str
        What its search does, in one line.
    parameters : tuple of Parameter
        Its parameters with their defaults and ranges, in order.
    """

    name: str
    description: str
    parameters: Tuple[Parameter, ...]


def programs() -> List[Program]:
    """Every program solve can run, in the order the programs list them.

    Returns
    -------
    list of Program

    Examples
    --------
    >>> import fsb
    >>> [program.name for program in fsb.programs()]
    ['varnel', 'tosken', 'ig']
    """
    return [
        Program(name, description, tuple(Parameter(*entry) for entry in parameters))
        for name, description, parameters in _fsb._programs()
    ]


class Schedule(NamedTuple):
    """The schedule of a sequence.

    A job starts on a machine, finishes its processing there and stays,
    blocking it, until it departs to the next machine; it departs from the
    last machine when it finishes there.

    Attributes
    ----------
    sequence : numpy.ndarray of int32
        The jobs in processing order.
    start, finish, departure : numpy.ndarray of int32, shape (jobs, machines)
        The times of every operation: row i is the job at position i, column
        k machine k. finish - start is the processing time, departure -
        finish the time the job blocks the machine.
    flowtime : int
        The total flowtime, the sum of the departures from the last machine.
    """

    sequence: npt.NDArray[np.int32]
    start: npt.NDArray[np.int32]
    finish: npt.NDArray[np.int32]
    departure: npt.NDArray[np.int32]
    flowtime: int


def schedule(instance: Instance, sequence: npt.ArrayLike) -> Schedule:
    """The start, finish and departure of every operation of a sequence.

    Each operation is as early as the blocking constraints allow.

    Parameters
    ----------
    instance : Instance
    sequence : array_like of int
        A permutation of 0 .. jobs - 1, the jobs in processing order.

    Returns
    -------
    Schedule

    Raises
    ------
    ValueError
        For a sequence that is not such a permutation.

    Examples
    --------
    >>> import fsb
    >>> plan = fsb.schedule(fsb.Instance([[2, 3], [4, 1], [1, 2]]), [1, 0, 2])
    >>> plan.departure.tolist(), plan.flowtime
    ([[4, 5], [6, 9], [9, 11]], 25)
    """
    jobs, start, finish, departure, flowtime = _fsb._schedule(instance, sequence)
    return Schedule(jobs, start, finish, departure, flowtime)


class Improvement(NamedTuple):
    """One improvement of a search's best.

    Attributes
    ----------
    elapsed : float
        Seconds since the search started, on its clock, to the microsecond
        (as the programs' traces, elapsed_us).
    step : int
        Iterations (varnel, ig) or passes (tosken) completed: the unit of
        the program's iteration budget.
    flowtime : int
        The new best total flowtime.
    """

    elapsed: float
    step: int
    flowtime: int


class Result(NamedTuple):
    """The outcome of one solve; times are on the solve's clock, from the
    moment the search started, in seconds to the microsecond.

    Attributes
    ----------
    sequence : numpy.ndarray of int32
        The best sequence found, the jobs in processing order.
    flowtime : int
        Its total flowtime.
    time_to_best : float
        Seconds from the start until it was found.
    total_time : float
        Seconds the whole solve took.
    trace : list of Improvement
        Every improvement of the best, in order; the first is the start
        solution, the last has the result's flowtime.
    steps : int
        The iterations (varnel, ig) or passes (tosken) the search
        completed: the iterations given, or what the time limit allowed,
        so that ``iterations=steps`` with the same seed gives the same
        result.
    """

    sequence: npt.NDArray[np.int32]
    flowtime: int
    time_to_best: float
    total_time: float
    trace: List[Improvement]
    steps: int


def _check_solve_arguments(seed: int, clock: str, on_improvement: Optional[Callable[[float, int, int], object]]) -> int:
    """Checks solve's seed, clock and callback; returns the seed as the search takes it."""
    _check_clock(clock)
    seed_value = _check_seed(seed)
    if on_improvement is not None and not callable(on_improvement):
        raise TypeError("on_improvement must be callable or None")
    return seed_value


def _solve_interruptibly(
    instance: Instance,
    program: Union[str, PythonProgram],
    seed: int,
    count: int,
    limit_ms: float,
    cpu_clock: bool,
    on_improvement: Optional[Callable[[float, int, int], object]],
    parameters: Optional[Dict[str, float]],
    threads: int,
) -> tuple:
    """Runs the search under a cancellation that Ctrl-C sets.

    Returns what the binding's _solve returns; raises KeyboardInterrupt once
    the search has stopped when Ctrl-C stopped it.
    """
    cancellation = RUNNING.start()
    try:
        solved = _fsb._solve(
            instance, program, seed, count, limit_ms, cpu_clock, on_improvement, parameters, cancellation, threads
        )
    finally:
        interrupted = RUNNING.finish(cancellation)
    if interrupted:
        raise KeyboardInterrupt
    return solved


def _result_of(solved: tuple) -> Result:
    """The Result of what the binding's _solve returned."""
    sequence, flowtime, time_to_best, total_time, trace, _, steps, _ = solved
    return Result(
        np.asarray(sequence, dtype=np.int32),
        flowtime,
        time_to_best,
        total_time,
        [Improvement(*entry) for entry in trace],
        steps,
    )


def solve(
    instance: Instance,
    program: Union[str, PythonProgram],
    seed: int = 100,
    time_limit: Optional[float] = None,
    iterations: Optional[int] = None,
    clock: str = "wall",
    on_improvement: Optional[Callable[[float, int, int], object]] = None,
    parameters: Optional[Dict[str, float]] = None,
    threads: int = 1,
) -> Result:
    """Runs one replication of a program's search on an instance.

    The search runs without the GIL, so solves in several threads run side
    by side. Ctrl-C (SIGINT) stops every running solve, in whatever thread,
    within milliseconds (the search hears it inside its construction and its
    passes as well as between them), and each raises KeyboardInterrupt in
    its own thread. At the interpreter's exit a solve still running (in a
    daemon thread) is stopped the same way and returns what it found.

    Parameters
    ----------
    instance : Instance
    program : str or PythonProgram
        The name of a program of fsb.programs() ("varnel", "tosken", "ig"),
        or a search written in Python (an exception its solve raises is
        raised here).
    seed : int, default 100
        Seeds the search's random stream (0 to 2**32 - 1). The programs seed
        replication r with S + r (S is --first-seed, 100 by default), so
        seed=100 with iterations=N is replication 0 of
        ``PROGRAM --iterations N``, sequence and flowtime alike.
    time_limit : float, optional
        Stops after the first iteration or pass that ends this many seconds
        or more after the start; the result depends on the machine's speed.
    iterations : int, optional
        Runs exactly this many iterations (varnel, ig) or passes (tosken)
        and never reads the clock to stop: the result depends only on the
        instance, the program and the seed. With neither budget, the
        programs' own: machines x jobs x 100 ms. The budget counts the start
        solution's construction, and at least one iteration or pass runs.
    clock : {"wall", "cpu"}, default "wall"
        A monotonic clock, or the CPU time of the thread running the search
        (and of its helper threads): what time_limit and all times of the
        result are measured on.
    on_improvement : callable, optional
        Called as on_improvement(elapsed, step, flowtime) for every
        improvement of the best (first the start solution), with the values
        of Result.trace, in the calling thread while the search goes on in
        its own. An exception it raises stops the search and is raised.
    parameters : dict, optional
        The program's parameters that differ from its defaults, by name as
        fsb.programs() lists them, e.g. {"largest-block": 8}: the same as
        the program's options (--largest-block 8).
    threads : int, default 1
        Threads of the local searches and the start construction (1 to
        256), the search's own included: they evaluate visits ahead and
        commit them in order, so with iterations the result is the same for
        every count; with a time limit more steps fit in it. When the helper
        threads cannot be started the search runs on one thread and a
        RuntimeWarning says so.

    Returns
    -------
    Result

    Raises
    ------
    ValueError
        For a bad argument: an unknown program, parameter or clock, a value
        out of its range, both budgets.
    TypeError
        For an argument of the wrong type.
    KeyboardInterrupt
        When Ctrl-C stopped the search.

    Examples
    --------
    >>> import fsb
    >>> instance = fsb.Instance.benchmark(0)
    >>> result = fsb.solve(instance, "tosken", iterations=5, parameters={"largest-block": 8})
    >>> sorted(result.sequence.tolist()) == list(range(instance.jobs))
    True
    >>> result.trace[-1].flowtime == result.flowtime
    True
    """
    seed_value = _check_solve_arguments(seed, clock, on_improvement)
    thread_count = _check_threads(threads)
    count, limit_ms = _budget(instance, time_limit, iterations)
    solved = _solve_interruptibly(
        instance, program, seed_value, count, limit_ms, clock == "cpu", on_improvement, parameters, thread_count
    )
    if solved[-1]:  # the helper threads could not start
        warnings.warn(
            f"cannot start the helper threads of threads={thread_count}; the search ran on one", RuntimeWarning
        )
    return _result_of(solved)

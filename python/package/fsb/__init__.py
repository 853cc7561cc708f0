"""The permutation flow shop with blocking, total flowtime: instances, their
evaluation and schedules, and the searches of the programs (fsb.programs()
lists them: varnel, a population search, and tosken, a block-insertion
search).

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

import atexit
import math
import operator
import signal
import threading
from typing import Callable, Dict, Iterable, List, NamedTuple, Optional, Tuple

import numpy as np

from . import _fsb
from ._fsb import Instance, evaluate

__version__: str = _fsb.__version__

__all__ = ["Instance", "Improvement", "Parameter", "Program", "Result", "Schedule", "evaluate", "programs", "schedule", "solve"]

# Shown as fsb.Instance, where users find it.
Instance.__module__ = __name__
evaluate.__module__ = __name__  # type: ignore[attr-defined]

CLOCKS = ("wall", "cpu")


class Parameter(NamedTuple):
    """A parameter of a program's search.

    name: its name, as the programs' option without the leading "--".
    default: the value the program runs with.
    description: what it sets, in one line.
    """

    name: str
    default: int | float
    description: str


class Program(NamedTuple):
    """A program of the system: a search that solve runs by its name.

    name: "varnel", "tosken", ...
    description: what its search does, in one line.
    parameters: its parameters with their defaults, in order.
    """

    name: str
    description: str
    parameters: Tuple[Parameter, ...]


def programs() -> List[Program]:
    """Every program solve can run, in the order the programs list them."""
    return [
        Program(name, description, tuple(Parameter(*entry) for entry in parameters))
        for name, description, parameters in _fsb._programs()
    ]


class Schedule(NamedTuple):
    """The schedule of a sequence. A job starts on a machine, finishes its
    processing there and stays, blocking it, until it departs to the next
    machine; it departs from the last machine when it finishes there.

    sequence: the jobs in processing order.
    start, finish, departure: the times of every operation, shape (jobs,
        machines): row i is the job at position i, column k machine k.
        finish - start is the processing time, departure - finish the time
        the job blocks the machine.
    flowtime: the total flowtime, the sum of the departures from the last
        machine.
    """

    sequence: np.ndarray
    start: np.ndarray
    finish: np.ndarray
    departure: np.ndarray
    flowtime: int


def schedule(instance: Instance, sequence: Iterable[int]) -> Schedule:
    """The start, finish and departure of every operation when the jobs pass
    through the shop in the order of sequence (a permutation of 0..jobs-1;
    ValueError otherwise), each as early as the blocking constraints allow."""
    jobs, start, finish, departure, flowtime = _fsb._schedule(instance, sequence)
    return Schedule(jobs, start, finish, departure, flowtime)


class Improvement(NamedTuple):
    """One improvement of a search's best.

    elapsed: seconds since the search started, on its clock.
    step: iterations (varnel) or passes (tosken) completed: the unit of the
        program's iteration budget.
    flowtime: the new best total flowtime.
    """

    elapsed: float
    step: int
    flowtime: int


class Result(NamedTuple):
    """The outcome of one solve.

    sequence: the best sequence found, the jobs in processing order.
    flowtime: its total flowtime.
    time_to_best: seconds from the start until it was found.
    total_time: seconds the whole solve took.
    trace: every improvement of the best, in order; the first is the start
        solution, the last has the result's flowtime.
    Times are on the solve's clock, from the moment the search started.
    """

    sequence: List[int]
    flowtime: int
    time_to_best: float
    total_time: float
    trace: List[Improvement]


def _budget(instance: Instance, time_limit: Optional[float], iterations: Optional[int]) -> Tuple[int, float]:
    if time_limit is not None and iterations is not None:
        raise ValueError("give time_limit or iterations, not both")
    if iterations is not None:
        count = operator.index(iterations)
        if not 1 <= count <= 2**31 - 1:
            raise ValueError(f"iterations must be from 1 to {2**31 - 1}, not {count}")
        return count, 0.0
    if time_limit is not None:
        seconds = float(time_limit)
        if not (math.isfinite(seconds) and seconds > 0.0):
            raise ValueError(f"time_limit must be a positive number of seconds, not {time_limit!r}")
        return 0, seconds * 1000.0
    return 0, float(instance.machines * instance.jobs * 100)


class _RunningSolves:
    """The solves running in any thread of the process, so that an interrupt
    and the interpreter's exit reach every one of them, not only the main
    thread's. (Signals and the exit are the process's: this one table is the
    package's only state.)"""

    def __init__(self) -> None:
        # Re-entrant: the interrupt handler runs in the main thread between
        # two bytecodes, possibly while that thread holds the lock.
        self._lock = threading.RLock()
        self._solves: Dict[_fsb._Cancellation, threading.Event] = {}
        self._interrupted: set = set()

    def start(self) -> _fsb._Cancellation:
        cancellation = _fsb._Cancellation()
        with self._lock:
            self._solves[cancellation] = threading.Event()
        return cancellation

    def finish(self, cancellation: _fsb._Cancellation) -> bool:
        """Forgets a solve; True when an interrupt cancelled it."""
        with self._lock:
            self._solves.pop(cancellation).set()
            interrupted = cancellation in self._interrupted
            self._interrupted.discard(cancellation)
        return interrupted

    def interrupt(self, signum: int, frame: object) -> None:
        """The SIGINT handler: cancels every solve, then raises
        KeyboardInterrupt in the main thread as Python's own handler does."""
        with self._lock:
            for cancellation in self._solves:
                self._interrupted.add(cancellation)
                cancellation.cancel()
        signal.default_int_handler(signum, frame)

    def end_at_exit(self) -> None:
        """Cancels every solve and waits until each has returned, so that none
        is left inside the module while the interpreter shuts down."""
        with self._lock:
            waiting = list(self._solves.items())
        for cancellation, finished in waiting:
            cancellation.cancel()
        for _, finished in waiting:
            finished.wait()


_running = _RunningSolves()
atexit.register(_running.end_at_exit)
# Only the main thread may set a handler, and one the program set is its own.
if threading.current_thread() is threading.main_thread() and signal.getsignal(signal.SIGINT) is signal.default_int_handler:
    signal.signal(signal.SIGINT, _running.interrupt)


def solve(
    instance: Instance,
    program: str,
    seed: int = 100,
    time_limit: Optional[float] = None,
    iterations: Optional[int] = None,
    clock: str = "wall",
    on_improvement: Optional[Callable[[float, int, int], object]] = None,
    parameters: Optional[Dict[str, float]] = None,
) -> Result:
    """Runs one replication of a program's search on instance.

    program: the name of a program of fsb.programs() ("varnel", "tosken").
    parameters: the program's parameters that differ from its defaults, by
        name as fsb.programs() lists them, e.g. {"largest-block": 8}: the
        same as the program's options (--largest-block 8). ValueError for an
        unknown name or a value out of its range.
    seed: seeds the search's random stream (0 to 2**32 - 1). The programs
        seed replication r with S + r (S is --first-seed, 100 by default), so
        seed=100 with iterations=N is replication 0 of
        `PROGRAM --iterations N`, sequence and flowtime alike.
    time_limit, iterations: the budget, at most one of them.
        iterations=N runs exactly N iterations (varnel) or passes (tosken)
        and never reads the clock to stop: the result depends only on the
        instance, the program and the seed.
        time_limit=S stops after the first iteration or pass that ends S
        seconds or more after the start; the result depends on the speed of
        the machine.
        Neither: the programs' own budget, machines x jobs x 100 ms.
        The budget counts the start solution's construction, and at least
        one iteration or pass always runs.
    clock: "wall" (a monotonic clock) or "cpu" (the CPU time of the thread
        running the search): what time_limit and all times of the result
        are measured on.
    on_improvement: called as on_improvement(elapsed, step, flowtime) for
        every improvement of the best (first for the start solution), with
        the values of Result.trace, in the calling thread while the search
        goes on in its own. An exception it raises stops the search and is
        raised by solve.

    The search runs without the GIL, so solves in several threads run side
    by side. Ctrl-C (SIGINT) stops every running solve, in whatever thread,
    within milliseconds (the search hears it inside its construction and its
    passes as well as between them), and each raises KeyboardInterrupt in
    its own thread. At the interpreter's exit a solve still running (in a
    daemon thread) is stopped the same way and returns what it found.
    Raises ValueError for a bad argument (an unknown program among them).
    """
    if clock not in CLOCKS:
        raise ValueError(f"unknown clock {clock!r} (the clocks are 'wall' and 'cpu')")
    seed_value = operator.index(seed)
    if not 0 <= seed_value <= 2**32 - 1:
        raise ValueError(f"seed must be from 0 to {2**32 - 1}, not {seed_value}")
    if on_improvement is not None and not callable(on_improvement):
        raise TypeError("on_improvement must be callable or None")
    count, limit_ms = _budget(instance, time_limit, iterations)
    cancellation = _running.start()
    try:
        sequence, flowtime, time_to_best, total_time, trace, _ = _fsb._solve(
            instance, program, seed_value, count, limit_ms, clock == "cpu", on_improvement, parameters, cancellation
        )
    finally:
        interrupted = _running.finish(cancellation)
    if interrupted:
        raise KeyboardInterrupt
    return Result(sequence, flowtime, time_to_best, total_time, [Improvement(*entry) for entry in trace])

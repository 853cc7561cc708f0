"""A search written in Python as a program: fsb.run runs it beside the
programs of the table, with their rows, traces, resume and shares, and
fsb.solve runs one replication of it."""

from __future__ import annotations

import math
import numbers
import re
from typing import Callable, Iterable, Tuple

from . import _fsb

# A name goes into results rows, trace rows and messages unquoted, in the
# programs' form, which the report takes; a parameter's goes into the
# "name=value;..." text of the rows.
_NAME = re.compile(r"[a-z][a-z0-9_]*\Z")
_PARAMETER_NAME = re.compile(r"[A-Za-z0-9][A-Za-z0-9_-]*\Z")


class PythonProgram:
    """A search written in Python, run as a program.

    fsb.run(instances, [program, "ig"], ...) runs it beside the programs of
    fsb.programs() through the programs' own experiment: the same results
    rows (with the program's name and its parameters text), traces, resume,
    shares, result files and Ctrl-C. fsb.solve(instance, program, ...) runs
    one replication of it. Each replication calls
    ``solve(instance, parameters, context)`` in a worker thread with the
    GIL: replications of a Python search on several workers take turns but
    for the kernels that release the GIL, and with ``iterations`` the rows
    do not depend on the workers. An exception it raises stops the run and
    is raised by fsb.run with its traceback.

    Parameters
    ----------
    name : str
        The program column of its rows, in the programs' form: lower-case
        letters, digits and "_", from a letter; not the name of a program
        of fsb.programs().
    solve : callable
        ``solve(instance, parameters, context)``: instance an fsb.Instance,
        parameters a dict of every parameter's value by name (a count as an
        int), context an fsb.SearchContext. It draws from context.stream
        (seeded first_seed + replication, as the programs seed theirs),
        tests context.allows_another_step(completed) at the end of each
        step, records every new best with context.record_best(step,
        flowtime, sequence) (first the start solution, at step 0) and
        returns; what it returns is ignored, the last best recorded is the
        replication's result.
    parameters : iterable of fsb.Parameter, default ()
        Its parameters with their defaults and valid ranges, taken by
        fsb.run's and fsb.solve's parameters as the programs' are.
    step : str, default "iteration"
        The unit of its budget and of its trace's steps.
    description : str, default ""
        What its search does, in one line.

    Raises
    ------
    ValueError, TypeError
        For a name or a parameter that cannot be, or a solve that is not
        callable.

    Examples
    --------
    >>> import fsb
    >>> def solve(instance, parameters, context):
    ...     evaluator = fsb.Evaluator(instance)
    ...     sequence, value = evaluator.greedy(0, parameters["weight"])
    ...     context.record_best(0, value, sequence)
    ...     completed = 0
    ...     while context.allows_another_step(completed):
    ...         value = evaluator.random_order_insertion_search(sequence, context.stream)
    ...         completed += 1
    ...         if value < context.best:
    ...             context.record_best(completed, value, sequence)
    >>> program = fsb.PythonProgram(
    ...     "greedy_descent", solve, [fsb.Parameter("weight", 0.5, "the greedy's weight", lowest=0.0, highest=1.0)]
    ... )
    >>> table = fsb.run([0, 1], [program, "ig"], replications=2, iterations=3, progress=False)
    >>> table.groupby("program")["check"].unique().to_dict()
    {'greedy_descent': array(['pass'], dtype=object), 'ig': array(['pass'], dtype=object)}
    >>> table.loc[0, "parameters"]
    'weight=0.5'
    >>> fsb.solve(fsb.Instance.benchmark(0), program, iterations=3, parameters={"weight": 0.3}).steps
    3
    """

    def __init__(
        self,
        name: str,
        solve: Callable[..., object],
        parameters: Iterable = (),
        step: str = "iteration",
        description: str = "",
    ) -> None:
        from . import Parameter

        if not isinstance(name, str) or not _NAME.match(name):
            raise ValueError(f"a program's name is lower-case letters, digits and '_', from a letter, not {name!r}")
        if name in (entry[0] for entry in _fsb._programs()):
            raise ValueError(f"{name!r} is the name of a program of fsb.programs(); give the Python search its own")
        if not callable(solve):
            raise TypeError("solve must be callable as solve(instance, parameters, context)")
        if not isinstance(step, str) or not _PARAMETER_NAME.match(step):
            raise ValueError(f"step must be a word such as 'iteration', not {step!r}")
        if not isinstance(description, str):
            raise TypeError("description must be a str")
        declared: Tuple[Parameter, ...] = tuple(parameters)
        seen = set()
        for parameter in declared:
            if not isinstance(parameter, Parameter):
                raise TypeError(f"parameters must be fsb.Parameter, not {type(parameter).__name__}")
            _check_parameter(parameter)
            if parameter.name in seen:
                raise ValueError(f"parameter {parameter.name!r} is declared twice")
            seen.add(parameter.name)
        self._name = name
        self._solve = solve
        self._parameters = declared
        self._step = step
        self._description = description

    @property
    def name(self) -> str:
        """The program column of its rows."""
        return self._name

    @property
    def solve(self) -> Callable[..., object]:
        """The search function, solve(instance, parameters, context)."""
        return self._solve

    @property
    def parameters(self) -> tuple:
        """Its parameters (fsb.Parameter), in order."""
        return self._parameters

    @property
    def step(self) -> str:
        """The unit of its budget and of its trace's steps."""
        return self._step

    @property
    def description(self) -> str:
        """What its search does, in one line."""
        return self._description

    def __repr__(self) -> str:
        return f"PythonProgram({self._name!r}, parameters={[p.name for p in self._parameters]})"


def _check_parameter(parameter) -> None:
    name = parameter.name
    if not isinstance(name, str) or not _PARAMETER_NAME.match(name):
        raise ValueError(f"a parameter's name is letters, digits, '_' and '-', not {name!r}")
    for field in ("default", "lowest", "highest"):
        value = getattr(parameter, field)
        if isinstance(value, bool) or not isinstance(value, numbers.Real):
            raise TypeError(f"parameter {name!r}: {field} must be a number, not {value!r}")
    default, lowest, highest = float(parameter.default), float(parameter.lowest), float(parameter.highest)
    if not math.isfinite(default):
        raise ValueError(f"parameter {name!r}: the default must be a finite number, not {parameter.default!r}")
    if math.isnan(lowest) or math.isnan(highest) or not lowest < highest:
        raise ValueError(f"parameter {name!r}: lowest must be below highest")
    if parameter.integral and not (default == math.floor(default) and abs(default) <= 2**31 - 1):
        raise ValueError(f"parameter {name!r}: a count's default must be a whole number, not {parameter.default!r}")
    below = default <= lowest if parameter.lowest_excluded else default < lowest
    if below or default > highest:
        raise ValueError(f"parameter {name!r}: the default {parameter.default!r} is out of its range")
    if parameter.tuning is not None:
        tuning = tuple(parameter.tuning)
        if len(tuning) != 2 or not all(isinstance(v, numbers.Real) and lowest <= v <= highest for v in tuning):
            raise ValueError(
                f"parameter {name!r}: tuning must be two numbers within its range, not {parameter.tuning!r}"
            )

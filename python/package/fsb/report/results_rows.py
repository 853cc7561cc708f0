"""Rows of a results file, one per replication, in the current layout and in the earlier ones."""

from __future__ import annotations

from dataclasses import dataclass
from typing import TYPE_CHECKING, List, Optional, Tuple, TypeVar

from .csv_lines import FieldReader, read_csv_lines
from .instance_groups import BENCHMARK_COUNT, Instance, benchmark_name
from .report_error import ReportError

if TYPE_CHECKING:
    import numpy

# A difference of flowtimes, or a numpy array of them: the deviation is of the same kind.
Difference = TypeVar("Difference", float, "numpy.ndarray")

FIRST_SEED = 100

HEADER = (
    "program,instance,instance_name,replication,seed,jobs,machines,clock,budget_ms,iterations,steps,"
    "flowtime,reference,rpd,check,time_to_best_s,total_time_s,permutation,parameters"
)
# Written before the rows recorded the steps their searches completed.
STEPLESS_HEADER = HEADER.replace(",steps,", ",")
# Written before the rows recorded their parameters: every row ran with its program's defaults.
PARAMETERLESS_HEADER = STEPLESS_HEADER[: -len(",parameters")]
# Written before the rows named their instance, clock and check: benchmark instances only, timed by
# the wall clock, and only rows that passed their check could be summarized.
OLD_HEADER = (
    "program,instance,replication,seed,jobs,machines,budget_ms,iterations,flowtime,reference,rpd,"
    "time_to_best_s,total_time_s,permutation"
)
RESULTS_HEADERS = (HEADER, STEPLESS_HEADER, PARAMETERLESS_HEADER, OLD_HEADER)
TRACE_HEADER = "program,instance,instance_name,replication,elapsed_ms,step,flowtime,elapsed_us,parameters"
# Written before the trace rows carried their setting: a replication's trace belongs to the only
# setting of its program that has a row of it.
PARAMETERLESS_TRACE_HEADER = TRACE_HEADER[: -len(",parameters")]
# Written before the traces held the moments in microseconds: whole milliseconds only.
OLDER_TRACE_HEADER = PARAMETERLESS_TRACE_HEADER[: -len(",elapsed_us")]
TRACE_HEADERS = (TRACE_HEADER, PARAMETERLESS_TRACE_HEADER, OLDER_TRACE_HEADER)


@dataclass(frozen=True)
class ResultRow:
    where: str  # FILE:LINE
    program: str
    instance: Instance
    replication: int
    clock: str
    budget_ms: float
    iterations: Optional[int]  # None under a time budget
    steps: Optional[int]  # the passes or iterations completed; None in files begun before the rows recorded them
    flowtime: int
    check_passed: bool
    time_to_best_s: float
    total_time_s: float
    permutation: Tuple[int, ...]
    seed: int
    parameters: Optional[str]  # "name=value;...", or None for the program's defaults (files without the column)

    @property
    def first_seed(self) -> int:
        return self.seed - self.replication

    @property
    def budget(self) -> Tuple[str, float, Optional[int]]:
        return (self.clock, self.budget_ms, self.iterations)


def percent_deviation(difference: Difference, baseline: int) -> Difference:
    """difference * 100 / baseline. A baseline of 0 (every time of the instance 0) allows only a
    flowtime of 0, whose deviation 0 / 0 the programs write as 0, and so does the report."""
    return difference * 0.0 if baseline == 0 else difference * 100.0 / baseline


def read_results(path: str, warnings: List[str]) -> List[ResultRow]:
    header, where, lines = read_csv_lines(path, warnings, RESULTS_HEADERS)
    if header in TRACE_HEADERS:
        raise ReportError(f"{where}: a trace file, not a results file (give traces after --traces)")
    if header not in RESULTS_HEADERS:
        raise ReportError(f"{where}: not a results header (expected '{HEADER}')")
    return [
        _parse_row(FieldReader(path, number, names.split(","), fields), names == OLD_HEADER)
        for number, names, fields in lines
    ]


def _parse_row(fields: FieldReader, old: bool) -> ResultRow:
    program = fields.program("program")
    instance_id = fields.integer("instance", 0)
    if old:
        if instance_id >= BENCHMARK_COUNT:
            fields.fail(
                f"instance {instance_id} is not a benchmark id 0-{BENCHMARK_COUNT - 1}, the only ones this older "
                "layout holds"
            )
        name, clock, check_passed = benchmark_name(instance_id), "wall", True
    else:
        name = fields.text("instance_name")
    replication = fields.integer("replication", 0)
    seed = fields.integer("seed", 0)
    if seed < replication or seed > 2**32 - 1:
        fields.fail("seed is not a first seed + replication")
    parameters = fields.values.get("parameters")
    if parameters is not None and not parameters:
        fields.fail("parameters is empty")
    jobs = fields.integer("jobs", 1)
    machines = fields.integer("machines", 1)
    if not old:
        clock = fields.choice("clock", ("wall", "cpu"))
    budget_ms = fields.number("budget_ms", 0.0, strictly=True)
    iterations = fields.integer("iterations", 1, optional=True)
    steps = fields.integer("steps", 0) if "steps" in fields.values else None
    flowtime = fields.integer("flowtime", 0)
    reference = fields.integer("reference", 0, optional=True)
    rpd = fields.number("rpd", -100.0, optional=True)
    if (reference is None) != (rpd is None):
        fields.fail("reference and rpd must be both given or both empty")
    if reference is not None:
        if reference == 0 and flowtime != 0:
            fields.fail(f"reference is 0 but flowtime is {flowtime}")
        expected = percent_deviation(flowtime - reference, reference)
        if abs(rpd - expected) > 1e-9 * max(1.0, abs(expected)):
            fields.fail(f"rpd {fields.values['rpd']} is not (flowtime - reference) * 100 / reference = {expected:.6g}")
    if not old:
        check_passed = fields.choice("check", ("pass", "fail")) == "pass"
    time_to_best_s = fields.number("time_to_best_s", 0.0)
    total_time_s = fields.number("total_time_s", 0.0)
    if time_to_best_s > total_time_s:
        fields.fail(
            f"time_to_best_s {fields.values['time_to_best_s']} is above total_time_s {fields.values['total_time_s']}"
        )
    permutation = _permutation(fields, jobs, check_passed)
    return ResultRow(
        fields.where,
        program,
        Instance(instance_id, name, jobs, machines, reference),
        replication,
        clock,
        budget_ms,
        iterations,
        steps,
        flowtime,
        check_passed,
        time_to_best_s,
        total_time_s,
        permutation,
        seed,
        parameters,
    )


def _permutation(fields: FieldReader, jobs: int, check_passed: bool) -> Tuple[int, ...]:
    entries = fields.values["permutation"].split(" ")
    if len(entries) != jobs or not all(entry.isdigit() and entry.isascii() for entry in entries):
        fields.fail(f"permutation does not hold {jobs} job indices separated by spaces")
    permutation = tuple(int(entry) for entry in entries)
    # A failed check may well be a broken sequence; a passed one must be a permutation.
    if check_passed and sorted(permutation) != list(range(jobs)):
        fields.fail(f"permutation is not an order of the jobs 0-{jobs - 1} although its check passed")
    return permutation

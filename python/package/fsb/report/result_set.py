"""All given rows and traces, cross-checked, with each run's deviation and group."""

from __future__ import annotations

from dataclasses import dataclass, replace
from typing import Dict, List, Optional, Sequence, Set, Tuple

from .flowtime_check import FileInstances, FlowtimeCheck, check_flowtimes
from .instance_groups import Group, Instance, group_instances
from .report_error import ReportError
from .results_rows import ResultRow, percent_deviation, read_results
from .trace_rows import Trace, read_traces

Budget = Tuple[str, float, Optional[int]]  # clock, budget_ms, iterations
Setting = Tuple[str, Optional[str]]  # program, parameters


@dataclass(frozen=True)
class Run:
    row: ResultRow  # one whose check passed
    deviation: float  # percent above the instance's baseline
    trace: Optional[Trace]


@dataclass(frozen=True)
class ResultSet:
    groups: Tuple[Group, ...]
    programs: Tuple[str, ...]  # every program (setting) of the rows, in the order the files first name them
    settings: Tuple[Tuple[str, str, Optional[str], int], ...]  # (label, program, parameters, rows) per program
    runs: Dict[str, List[Run]]  # group key -> runs, by program (in that order), instance id, replication
    failed: Tuple[ResultRow, ...]  # those whose check failed, in the same order
    best_found: Dict[int, int]  # instance id -> lowest flowtime of a passed row, over all programs
    row_count: int
    trace_count: int
    flowtime_check: FlowtimeCheck  # of the passed rows

    def baseline(self, instance: Instance) -> int:
        return instance.reference if instance.reference is not None else self.best_found[instance.id]


def _describe(instance: Instance) -> str:
    reference = f"reference {instance.reference}" if instance.reference is not None else "no reference"
    return f"'{instance.name}' {instance.size} with {reference}"


def _describe_budget(budget: Budget) -> str:
    clock, budget_ms, iterations = budget
    return f"{clock} clock, budget {budget_ms:g} ms" + (f", {iterations} iterations" if iterations else "")


def _pairs(parameters: str) -> Dict[str, str]:
    return dict(pair.split("=", 1) for pair in parameters.split(";"))


def _same_value(given: str, recorded: str) -> bool:
    """A value of a --label as the rows record it: 0.5 names the rows' 0.50 too."""
    if given == recorded:
        return True
    try:
        return float(given) == float(recorded)
    except ValueError:
        return False


@dataclass(frozen=True)
class Label:
    """--label PROGRAM=NAME or PROGRAM;name=value;...=NAME: the name of the setting it fits."""

    text: str
    program: str
    values: Tuple[Tuple[str, str], ...]
    name: str

    def fits(self, program: str, parameters: Optional[str]) -> bool:
        if program != self.program:
            return False
        if not self.values:
            return True
        recorded = _pairs(parameters) if parameters else {}
        return all(name in recorded and _same_value(value, recorded[name]) for name, value in self.values)


def parse_label(text: str) -> Label:
    spec, equals, name = text.rpartition("=")
    fields = spec.split(";")
    if not equals or not name.strip() or not fields[0] or any("=" not in pair for pair in fields[1:]):
        raise ReportError(
            f"--label '{text}': expected PROGRAM=NAME or PROGRAM;parameter=value;...=NAME (a NAME without '=')"
        )
    values = tuple(tuple(pair.split("=", 1)) for pair in fields[1:])
    return Label(text, fields[0], values, name.strip())  # type: ignore[arg-type]


def _automatic_labels(program: str, of_program: Sequence[Optional[str]]) -> Dict[Setting, str]:
    """The program's own name when all its rows ran with one setting; otherwise the name with the first
    parameter whose values tell every setting apart ("tosken (greedy-weight=0.4)"), "(defaults)" for rows
    of files without the column, or a number by first appearance when no one parameter tells them apart."""
    if len(of_program) == 1:
        return {(program, of_program[0]): program}
    given = [_pairs(parameters) for parameters in of_program if parameters]
    telling = [
        name
        for name in (given[0] if given else {})
        if len({values.get(name) for values in given}) == len(given) and all(name in values for values in given)
    ]
    labels: Dict[Setting, str] = {}
    for number, parameters in enumerate(of_program, 1):
        if parameters is None:
            labels[(program, None)] = program + " (defaults)"
        elif telling:
            labels[(program, parameters)] = f"{program} ({telling[0]}={_pairs(parameters)[telling[0]]})"
        else:
            labels[(program, parameters)] = f"{program} #{number}"
    return labels


def _labels(rows: Sequence[ResultRow], given: Sequence[Label] = ()) -> Dict[Setting, str]:
    """(program, parameters) -> the name the tables and figures give it: the one a --label gives, or the
    automatic one. A label must fit exactly one setting, and no two settings may share a name."""
    settings: Dict[str, Dict[Optional[str], None]] = {}
    for row in rows:
        settings.setdefault(row.program, {}).setdefault(row.parameters, None)
    labels: Dict[Setting, str] = {}
    for program, of_program in settings.items():
        labels.update(_automatic_labels(program, list(of_program)))
    for label in given:
        fitting = [setting for setting in labels if label.fits(*setting)]
        if len(fitting) != 1:
            shown = "; ".join(f"{program} {parameters or '(defaults)'}" for program, parameters in fitting[:3])
            raise ReportError(
                f"--label '{label.text}' fits "
                + ("no setting of the rows" if not fitting else f"{len(fitting)} settings ({shown}); name one setting")
            )
        labels[fitting[0]] = label.name
    named: Dict[str, Setting] = {}
    for setting, name in labels.items():
        if named.setdefault(name, setting) != setting:
            raise ReportError(f"two settings are named '{name}'; give each its own --label")
    return labels


def _check_comparable(rows: Sequence[ResultRow], allow_mixed: bool) -> None:
    first_of_run: Dict[Tuple[str, Optional[str], int, int], str] = {}
    first_of_instance: Dict[int, ResultRow] = {}
    for row in rows:
        run = (row.program, row.parameters, row.instance.id, row.replication)
        if run in first_of_run:
            raise ReportError(
                f"{row.where}: {row.program} instance {row.instance.id} replication {row.replication} repeats "
                f"{first_of_run[run]}"
            )
        first_of_run[run] = row.where
        first = first_of_instance.setdefault(row.instance.id, row)
        if row.instance != first.instance:
            raise ReportError(
                f"{row.where}: instance {row.instance.id} is {_describe(row.instance)} here but "
                f"{_describe(first.instance)} at {first.where}; rows of different instance sets cannot be compared"
            )
        # Allowed, the budgets differ in their rule too, and _check_one_budget warns of that.
        if row.budget != first.budget and not allow_mixed:
            raise ReportError(
                f"{row.where}: instance {row.instance.id} ran under {_describe_budget(row.budget)} here but under "
                f"{_describe_budget(first.budget)} at {first.where}; runs under different budgets cannot be compared "
                "(--allow-mixed-budgets reports them anyway)"
            )


RunKey = Tuple[str, Optional[str], int, int]  # program, parameters, instance id, replication


def _match_traces(traces: Sequence[Trace], rows: Sequence[ResultRow]) -> Dict[RunKey, Trace]:
    """Each trace's results row, by the run's key. A trace that carries its setting belongs to the row of
    that setting (or, when its program's rows do not record parameters, to the program's only row of the
    replication); one written before the traces carried it, to the only row of its program and
    replication."""
    row_of: Dict[RunKey, ResultRow] = {}
    rows_of: Dict[Tuple[str, int, int], List[ResultRow]] = {}
    for row in rows:
        row_of[(row.program, row.parameters, row.instance.id, row.replication)] = row
        rows_of.setdefault((row.program, row.instance.id, row.replication), []).append(row)
    first_of: Dict[Tuple[str, Optional[str], int, int], str] = {}
    matched: Dict[RunKey, Trace] = {}
    for trace in traces:
        trace_key = (trace.program, trace.parameters, trace.instance_id, trace.replication)
        if trace_key in first_of:
            raise ReportError(f"{trace.where}: {trace.describe()} repeats {first_of[trace_key]}")
        first_of[trace_key] = trace.where
        candidates = rows_of.get(trace.key, [])
        row = row_of.get(trace_key)
        if row is None and len(candidates) == 1 and None in (trace.parameters, candidates[0].parameters):
            row = candidates[0]
        if row is None and len(candidates) > 1 and trace.parameters is None:
            raise ReportError(
                f"{trace.where}: {trace.describe()} fits the rows of two settings, {candidates[0].where} and "
                f"{candidates[1].where}, and its layout does not record which; give the traces of one setting only, "
                "or traces written with the parameters column"
            )
        if row is None:
            raise ReportError(f"{trace.where}: {trace.describe()} has no row in the results files")
        if trace.instance_name != row.instance.name:
            raise ReportError(
                f"{trace.where}: trace names instance {trace.instance_id} '{trace.instance_name}' but its results row "
                f"{row.where} names it '{row.instance.name}'"
            )
        if trace.flowtimes[-1] != row.flowtime:
            raise ReportError(
                f"{trace.last_where}: trace ends at flowtime {trace.flowtimes[-1]} but its results row {row.where} "
                f"has {row.flowtime}"
            )
        run_key = (row.program, row.parameters, row.instance.id, row.replication)
        if run_key in matched:
            raise ReportError(f"{trace.where}: {trace.describe()} repeats {matched[run_key].where}")
        matched[run_key] = trace
    return matched


def _budget_rule(row: ResultRow) -> Budget:
    """The budget as a run is given it: clock, milliseconds per job and machine, iterations."""
    return (row.clock, row.budget_ms / (row.instance.jobs * row.instance.machines), row.iterations)


def _describe_rule(rule: Budget) -> str:
    clock, factor, iterations = rule
    return (
        f"--time-factor {factor:g}"
        + (f" --iterations {iterations}" if iterations else "")
        + (f" --clock {clock}" if clock != "wall" else "")
    )


def _check_one_budget(rows: Sequence[ResultRow], allow_mixed: bool, warnings: List[str]) -> None:
    """Every row under the budget of the first, as --summarize demands: runs under other budgets are not
    comparable, whatever instance they ran."""
    first = rows[0]
    for row in rows:
        if _budget_rule(row) != _budget_rule(first):
            message = (
                f"{row.where}: run with {_describe_rule(_budget_rule(row))}, but {first.where} with "
                f"{_describe_rule(_budget_rule(first))}; runs under different budgets cannot be compared"
            )
            if not allow_mixed:
                raise ReportError(message + " (--allow-mixed-budgets reports them anyway)")
            warnings.append(message)
            return


def _check_complete(rows: Sequence[ResultRow], allow_incomplete: bool, warnings: List[str]) -> None:
    """Every program's instances in every replication 0 to R-1 that its rows hold, as a finished run has
    them; what an unfinished run lacks is named."""
    held: Dict[Setting, Dict[str, Set[int]]] = {}
    for row in rows:
        held.setdefault((row.program, row.parameters), {}).setdefault(row.instance.name, set()).add(row.replication)
    missing: List[str] = []
    for (program, _), instances in held.items():
        replications = max(max(done) for done in instances.values()) + 1
        for name, done in instances.items():
            lacking = [r for r in range(replications) if r not in done]
            if lacking:
                plural = "s" if len(lacking) > 1 else ""
                missing.append(f"{program} {name} replication{plural} {', '.join(map(str, lacking))}")
    if not missing:
        return
    shown = "; ".join(missing[:10]) + (f"; and {len(missing) - 10} more" if len(missing) > 10 else "")
    message = f"incomplete: {len(missing)} missing: {shown}; finish the runs with --resume"
    if not allow_incomplete:
        raise ReportError(message + " (--allow-incomplete reports what there is)")
    warnings.append(message)


def load_result_set(
    result_paths: Sequence[str],
    trace_paths: Sequence[str],
    warnings: List[str],
    allow_mixed: bool = False,
    allow_incomplete: bool = False,
    file_instances: Optional[FileInstances] = None,
    labels: Sequence[str] = (),
) -> ResultSet:
    rows = [row for path in result_paths for row in read_results(path, warnings)]
    traces = [trace for path in trace_paths for trace in read_traces(path, warnings)]
    if not rows:
        raise ReportError(f"no results rows in {', '.join(result_paths)}")
    _check_comparable(rows, allow_mixed)
    _check_one_budget(rows, allow_mixed, warnings)
    _check_complete(rows, allow_incomplete, warnings)
    return result_set_of(
        rows, _match_traces(traces, rows), len(traces), [parse_label(text) for text in labels], file_instances
    )


def result_set_of(
    rows: Sequence[ResultRow],
    trace_of: Dict[RunKey, Trace],
    trace_count: int,
    given: Sequence[Label] = (),
    file_instances: Optional[FileInstances] = None,
) -> ResultSet:
    """The result set of rows that load_result_set (or the caller) has checked, with the traces by
    (program, parameters, instance id, replication), its settings named by the labels given; the
    flowtimes of the rows that passed their check are recomputed where their instances are known
    (benchmark ones, or those of file_instances)."""
    labels = _labels(rows, given)
    settings: Dict[str, List] = {}  # label -> [program, parameters, row count]
    for row in rows:
        settings.setdefault(labels[(row.program, row.parameters)], [row.program, row.parameters, 0])[2] += 1
    trace_of = {
        (labels[(row.program, row.parameters)], row.instance.id, row.replication): trace_of.get(
            (row.program, row.parameters, row.instance.id, row.replication)
        )
        for row in rows
    }
    rows = [replace(row, program=labels[(row.program, row.parameters)]) for row in rows]
    programs = tuple(settings)

    def order(row: ResultRow) -> Tuple[int, int, int]:
        return (programs.index(row.program), row.instance.id, row.replication)

    passed = sorted((row for row in rows if row.check_passed), key=order)
    failed = tuple(sorted((row for row in rows if not row.check_passed), key=order))
    if not passed:
        raise ReportError("no row passed its result check; there is nothing to compare")
    flowtime_check = check_flowtimes(passed, file_instances or {})
    best_found: Dict[int, int] = {}
    instances: Dict[int, Instance] = {}
    for row in passed:
        best_found[row.instance.id] = min(row.flowtime, best_found.get(row.instance.id, row.flowtime))
        instances[row.instance.id] = row.instance
    groups = group_instances(instances.values())
    group_of = {instance.id: group.key for group in groups for instance in group.instances}
    result = ResultSet(
        tuple(groups),
        programs,
        tuple((label, *setting) for label, setting in settings.items()),
        {group.key: [] for group in groups},
        failed,
        best_found,
        len(rows),
        trace_count,
        flowtime_check,
    )
    for row in passed:
        baseline = result.baseline(row.instance)
        run = Run(
            row,
            percent_deviation(row.flowtime - baseline, baseline),
            trace_of.get((row.program, row.instance.id, row.replication)),
        )
        result.runs[group_of[row.instance.id]].append(run)
    return result

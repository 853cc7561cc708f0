"""All given rows and traces, cross-checked, with each run's deviation and group."""

from dataclasses import dataclass, replace

from flowtime_check import check_flowtimes
from instance_groups import group_instances
from report_error import ReportError
from results_rows import percent_deviation, read_results
from trace_rows import read_traces


@dataclass(frozen=True)
class Run:
    row: object  # a ResultRow whose check passed
    deviation: float  # percent above the instance's baseline
    trace: object  # its Trace, or None


@dataclass(frozen=True)
class ResultSet:
    groups: tuple
    programs: tuple  # every program (setting) of the rows, in the order the files first name them
    settings: tuple  # (label, program, parameters or None, rows) per program of programs
    runs: dict  # group key -> runs, by program (in that order), instance id, replication
    failed: tuple  # ResultRows whose check failed, in the same order
    best_found: dict  # instance id -> lowest flowtime of a passed row, over all programs
    row_count: int
    trace_count: int
    flowtime_check: object  # the FlowtimeCheck of the passed rows

    def baseline(self, instance):
        return instance.reference if instance.reference is not None else self.best_found[instance.id]


def _describe(instance):
    reference = "reference %d" % instance.reference if instance.reference is not None else "no reference"
    return "'%s' %s with %s" % (instance.name, instance.size, reference)


def _describe_budget(budget):
    clock, budget_ms, iterations = budget
    return "%s clock, budget %g ms" % (clock, budget_ms) + (", %d iterations" % iterations if iterations else "")


def _labels(rows):
    """(program, parameters) -> the name the tables and figures give it: the program's own name when all
    its rows ran with one setting; otherwise the name with the parameters in which its settings differ
    ("tosken (temperature-factor=0.4)"), or "(defaults)" for rows of files without the column."""
    settings = {}
    for row in rows:
        settings.setdefault(row.program, {}).setdefault(row.parameters, None)
    labels = {}
    for program, of_program in settings.items():
        if len(of_program) == 1:
            labels[(program, next(iter(of_program)))] = program
            continue
        given = [dict(pair.split("=", 1) for pair in parameters.split(";")) for parameters in of_program if parameters]
        differing = [name for name in (given[0] if given else {}) if len({values.get(name) for values in given}) > 1]
        for parameters in of_program:
            if parameters is None:
                labels[(program, None)] = program + " (defaults)"
                continue
            values = dict(pair.split("=", 1) for pair in parameters.split(";"))
            shown = [name for name in differing if name in values] or list(values)
            labels[(program, parameters)] = "%s (%s)" % (
                program,
                ", ".join("%s=%s" % (name, values[name]) for name in shown),
            )
    return labels


def _check_comparable(rows):
    first_of_run, first_of_instance = {}, {}
    for row in rows:
        run = (row.program, row.parameters, row.instance.id, row.replication)
        if run in first_of_run:
            raise ReportError(
                "%s: %s instance %d replication %d repeats %s"
                % (row.where, row.program, row.instance.id, row.replication, first_of_run[run])
            )
        first_of_run[run] = row.where
        first = first_of_instance.setdefault(row.instance.id, row)
        if row.instance != first.instance:
            raise ReportError(
                "%s: instance %d is %s here but %s at %s; rows of different instance sets cannot be "
                "compared"
                % (row.where, row.instance.id, _describe(row.instance), _describe(first.instance), first.where)
            )
        if row.budget != first.budget:
            raise ReportError(
                "%s: instance %d ran under %s here but under %s at %s; runs under different budgets "
                "cannot be compared"
                % (
                    row.where,
                    row.instance.id,
                    _describe_budget(row.budget),
                    _describe_budget(first.budget),
                    first.where,
                )
            )


def _match_traces(traces, rows):
    row_of = {}
    for row in rows:
        other = row_of.setdefault((row.program, row.instance.id, row.replication), row)
        if other is not row:
            row_of[(row.program, row.instance.id, row.replication)] = (other, row)
    first_of = {}
    for trace in traces:
        if trace.key in first_of:
            raise ReportError(
                "%s: the trace of %s instance %d replication %d repeats %s"
                % (trace.where, trace.program, trace.instance_id, trace.replication, first_of[trace.key])
            )
        first_of[trace.key] = trace.where
        row = row_of.get(trace.key)
        if isinstance(row, tuple):
            raise ReportError(
                "%s: the trace of %s instance %d replication %d fits the rows of two settings, %s and %s; "
                "give the traces of one setting only"
                % (trace.where, trace.program, trace.instance_id, trace.replication, row[0].where, row[1].where)
            )
        if row is None:
            raise ReportError(
                "%s: trace of %s instance %d replication %d has no row in the results files"
                % (trace.where, trace.program, trace.instance_id, trace.replication)
            )
        if trace.instance_name != row.instance.name:
            raise ReportError(
                "%s: trace names instance %d '%s' but its results row %s names it '%s'"
                % (trace.where, trace.instance_id, trace.instance_name, row.where, row.instance.name)
            )
        if trace.flowtimes[-1] != row.flowtime:
            raise ReportError(
                "%s: trace ends at flowtime %d but its results row %s has %d"
                % (trace.last_where, trace.flowtimes[-1], row.where, row.flowtime)
            )
    return {trace.key: trace for trace in traces}


def _budget_rule(row):
    """The budget as a run is given it: clock, milliseconds per job and machine, iterations."""
    return (row.clock, row.budget_ms / (row.instance.jobs * row.instance.machines), row.iterations)


def _describe_rule(rule):
    clock, factor, iterations = rule
    return (
        "--time-factor %g" % factor
        + (" --iterations %d" % iterations if iterations else "")
        + (" --clock %s" % clock if clock != "wall" else "")
    )


def _check_one_budget(rows, allow_mixed, warnings):
    """Every row under the budget of the first, as --summarize demands: runs under other budgets are not
    comparable, whatever instance they ran."""
    first = rows[0]
    for row in rows:
        if _budget_rule(row) != _budget_rule(first):
            message = "%s: run with %s, but %s with %s; runs under different budgets cannot be compared" % (
                row.where,
                _describe_rule(_budget_rule(row)),
                first.where,
                _describe_rule(_budget_rule(first)),
            )
            if not allow_mixed:
                raise ReportError(message + " (--allow-mixed-budgets reports them anyway)")
            warnings.append(message)
            return


def _check_complete(rows, allow_incomplete, warnings):
    """Every program's instances in every replication 0 to R-1 that its rows hold, as a finished run has
    them; what an unfinished run lacks is named."""
    held = {}
    for row in rows:
        held.setdefault((row.program, row.parameters), {}).setdefault(row.instance.name, set()).add(row.replication)
    missing = []
    for (program, _), instances in held.items():
        replications = max(max(done) for done in instances.values()) + 1
        for name, done in instances.items():
            lacking = [r for r in range(replications) if r not in done]
            if lacking:
                missing.append(
                    "%s %s replication%s %s"
                    % (program, name, "s" if len(lacking) > 1 else "", ", ".join(map(str, lacking)))
                )
    if not missing:
        return
    shown = "; ".join(missing[:10]) + ("; and %d more" % (len(missing) - 10) if len(missing) > 10 else "")
    message = "incomplete: %d missing: %s; finish the runs with --resume" % (len(missing), shown)
    if not allow_incomplete:
        raise ReportError(message + " (--allow-incomplete reports what there is)")
    warnings.append(message)


def load_result_set(
    result_paths, trace_paths, warnings, allow_mixed=False, allow_incomplete=False, file_instances=None
):
    rows = [row for path in result_paths for row in read_results(path, warnings)]
    traces = [trace for path in trace_paths for trace in read_traces(path, warnings)]
    if not rows:
        raise ReportError("no results rows in %s" % ", ".join(result_paths))
    _check_comparable(rows)
    _check_one_budget(rows, allow_mixed, warnings)
    _check_complete(rows, allow_incomplete, warnings)
    trace_of = _match_traces(traces, rows)
    labels = _labels(rows)
    settings = {}
    for row in rows:
        settings.setdefault(labels[(row.program, row.parameters)], [row.program, row.parameters, 0])[2] += 1
    trace_of = {
        (labels[(row.program, row.parameters)], row.instance.id, row.replication): trace_of.get(
            (row.program, row.instance.id, row.replication)
        )
        for row in rows
    }
    rows = [replace(row, program=labels[(row.program, row.parameters)]) for row in rows]
    programs = tuple(settings)

    def order(row):
        return (programs.index(row.program), row.instance.id, row.replication)

    passed = sorted((row for row in rows if row.check_passed), key=order)
    failed = tuple(sorted((row for row in rows if not row.check_passed), key=order))
    if not passed:
        raise ReportError("no row passed its result check; there is nothing to compare")
    flowtime_check = check_flowtimes(passed, file_instances or {})
    best_found, instances = {}, {}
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
        len(traces),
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

"""The tables of the report: deviation per group, paired comparison, improved references, failed checks."""

from __future__ import annotations

import warnings
from typing import TYPE_CHECKING, Dict, List, Optional, Sequence, Tuple

from scipy import stats

from .results_rows import percent_deviation
from .table_model import Column, Details, Num, Table, Text

if TYPE_CHECKING:
    from .instance_groups import Group
    from .result_set import ResultSet

BEST_FOUND_NOTE = Text(
    "Some or all instances of the group have no reference: their deviation is measured against the best "
    "flowtime found for the instance over all given rows (all programs), not against a published reference.",
    marked=True,
)
ZERO_DIFFERENCES = (
    'Pairs with equal flowtimes (zero differences) are dropped before ranking, as zero_method="wilcox" does; '
    "scipy.stats.wilcoxon runs two-sided on the non-zero differences (exact distribution up to 50 of them, "
    "normal approximation above). When every difference is zero there is no test: the p-value is shown as "
    "\u2014 and Non-zero is 0."
)


def group_cell(group: Group) -> Text:
    return Text(group.label, marked=group.vs_best_found)


def table_notes(groups: Sequence[Group], *texts: str) -> Tuple[Text, ...]:
    notes = tuple(Text(text) for text in texts)
    return notes + ((BEST_FOUND_NOTE,) if any(group.vs_best_found for group in groups) else ())


def deviation_table(result: ResultSet) -> Table:
    rows = []
    for group in result.groups:
        for program in result.programs:
            runs = [run for run in result.runs[group.key] if run.row.program == program]
            if not runs:
                continue
            deviations = [run.deviation for run in runs]
            rows.append(
                (
                    group_cell(group),
                    Text(program),
                    Num(len({run.row.instance.id for run in runs}), 0),
                    Num(len(runs), 0),
                    Num(sum(deviations) / len(deviations), 3),
                    Num(min(deviations), 3),
                    Num(max(deviations), 3),
                    Num(sum(run.row.time_to_best_s for run in runs) / len(runs), 3),
                )
            )
    columns = (
        Column("Group"),
        Column("Program"),
        Column("Instances", True),
        Column("Runs", True),
        Column("Average %", True),
        Column("Best %", True),
        Column("Worst %", True),
        Column("Time to best (s)", True),
    )
    return Table(
        "deviation",
        "Deviation per group",
        columns,
        tuple(rows),
        table_notes(
            result.groups,
            "Deviation of a run: (flowtime - reference) * 100 / reference. Average, Best and Worst are the mean, "
            "lowest and highest over all runs (instances x replications) of the group that passed their check; "
            "Time to best is the mean time at which a run found its result.",
        ),
    )


def program_pairs(result: ResultSet) -> List[Tuple[str, str]]:
    """Every pair (first, second) of the programs of the rows, in their order."""
    return [(first, second) for k, first in enumerate(result.programs) for second in result.programs[k + 1 :]]


def paired_differences(result: ResultSet, group: Group, first: str, second: str) -> Dict[Tuple[int, int], float]:
    """(instance id, seed) -> first's minus second's deviation, for the pairs both programs ran."""
    flowtime = {
        (run.row.program, run.row.instance.id, run.row.seed): run.row.flowtime for run in result.runs[group.key]
    }
    instances = {instance.id: instance for instance in group.instances}
    differences: Dict[Tuple[int, int], float] = {}
    for (program, instance_id, seed), mine in sorted(flowtime.items()):
        other = flowtime.get((second, instance_id, seed))
        if program == first and other is not None:
            # From the flowtime difference directly, so equal differences on one instance stay equal
            # (a difference of two rounded deviations could break such ties at random).
            differences[(instance_id, seed)] = percent_deviation(mine - other, result.baseline(instances[instance_id]))
    return differences


def wilcoxon_p(differences: Sequence[float]) -> Optional[float]:
    nonzero = [difference for difference in differences if difference != 0]
    if not nonzero:
        return None
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # scipy's notes on small samples; the page says which method applies
        return float(stats.wilcoxon(nonzero, zero_method="wilcox").pvalue)


def format_p(p: float) -> str:
    return f"{p:.3f}" if p >= 0.001 else f"{p:.1e}"


def paired_table(result: ResultSet, first: str, second: str, table_id: str) -> Table:
    rows = []
    for group in result.groups:
        differences = list(paired_differences(result, group, first, second).values())
        if not differences:
            continue
        p = wilcoxon_p(differences)
        rows.append(
            (
                group_cell(group),
                Num(len(differences), 0),
                Num(sum(d != 0 for d in differences), 0),
                Num(sum(d < 0 for d in differences), 0),
                Num(sum(d > 0 for d in differences), 0),
                Num(sum(differences) / len(differences), 4),
                None if p is None else Text(format_p(p)),
            )
        )
    columns = (
        Column("Group"),
        Column("Pairs", True),
        Column("Non-zero", True),
        Column(f"{first} lower", True),
        Column(f"{second} lower", True),
        Column("Mean difference %", True),
        Column("Wilcoxon p", True),
    )
    return Table(
        table_id,
        f"Paired comparison, {first} - {second}",
        columns,
        tuple(rows),
        table_notes(
            result.groups,
            f"Runs are paired by (instance, seed) where both programs ran them; a pair's difference is {first}'s "
            f"deviation minus {second}'s, so a negative mean favours {first}.",
            ZERO_DIFFERENCES,
        ),
        empty="No (instance, seed) was run by both programs, so there is no paired comparison.",
    )


def paired_tables(result: ResultSet) -> Tuple[Table, ...]:
    """One comparison per pair of programs; the first pair's table is "paired", the others are named after
    their pair. Rows of one program alone still give the (empty) comparison of the page's layout."""
    pairs = program_pairs(result)
    if not pairs:
        return (
            Table(
                "paired",
                "Paired comparison",
                (Column("Group"),),
                (),
                (),
                empty="Only one program ran, so there is no paired comparison.",
            ),
        )
    return tuple(
        paired_table(result, first, second, "paired" if k == 0 else f"paired-{first}-{second}")
        for k, (first, second) in enumerate(pairs)
    )


def improved_table(result: ResultSet) -> Table:
    rows = []
    for group in result.groups:
        for instance in group.instances:
            runs = [run for run in result.runs[group.key] if run.row.instance.id == instance.id]
            best = result.best_found[instance.id]
            if instance.reference is None or best >= instance.reference:
                continue
            reaching = [run for run in runs if run.row.flowtime == best]
            programs = [program for program in result.programs if any(run.row.program == program for run in reaching)]
            first = reaching[0].row
            sequence = Details(
                f"{first.program} replication {first.replication}, {instance.jobs} jobs",
                " ".join(str(job) for job in first.permutation),
            )
            rows.append(
                (
                    Text(instance.name),
                    Text(group.label),
                    Num(instance.reference, 0),
                    Num(best, 0),
                    Num((best - instance.reference) * 100.0 / instance.reference, 3),
                    Text(", ".join(programs)),
                    sequence,
                )
            )
    columns = (
        Column("Instance"),
        Column("Group"),
        Column("Reference", True),
        Column("New best", True),
        Column("Deviation %", True),
        Column("Program"),
        Column("Sequence", html_only=True),
    )
    return Table(
        "improved",
        "References improved",
        columns,
        tuple(rows),
        (
            Text(
                "Instances whose best flowtime over all given runs is below their reference; Program lists every "
                "program that reached it. The page shows the job sequence (0-based indices) of the first such run."
            ),
        ),
        empty="No reference was improved.",
    )


def failed_table(result: ResultSet) -> Table:
    rows = tuple(
        (Text(row.program), Text(row.instance.name), Num(row.replication, 0), Num(row.flowtime, 0), Text(row.where))
        for row in result.failed
    )
    columns = (
        Column("Program"),
        Column("Instance"),
        Column("Replication", True),
        Column("Flowtime", True),
        Column("Row"),
    )
    return Table(
        "failed",
        "Failed result checks",
        columns,
        rows,
        (
            Text(
                "These runs failed their final check (not a valid sequence, or a flowtime that is not its value) and "
                "are left out of every table and figure."
            ),
        ),
        empty="Every run passed its result check.",
    )


def settings_table(result: ResultSet) -> Table:
    rows = tuple(
        (
            Text(label),
            Text(parameters if parameters is not None else "the program's defaults"),
            Text(program),
            Num(count, 0),
        )
        for label, program, parameters, count in result.settings
    )
    columns = (Column("Program"), Column("Parameters"), Column("Of", False), Column("Rows", True))
    return Table(
        "settings",
        "Programs and their parameters",
        columns,
        rows,
        (
            Text(
                "The parameters each program ran with, as its rows record them (rows of files written before they "
                "recorded them ran with the program's defaults). Two settings of one program are compared like two "
                "programs, each named by its --label or after the first parameter whose values tell the program's "
                "settings apart (numbered when none does)."
            ),
        ),
    )

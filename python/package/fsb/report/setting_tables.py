"""The tables that compare every setting at once: the wide table of average deviations a paper shows,
and, for three or more settings, the Friedman test with the Holm-corrected pairwise tests."""

from __future__ import annotations

from typing import TYPE_CHECKING, List, Tuple

from .setting_ranks import SEPARATED_BELOW, Ranking, rank_settings
from .summary_tables import (
    ZERO_DIFFERENCES,
    deviation_table,
    failed_table,
    format_p,
    group_cell,
    improved_table,
    paired_tables,
    settings_table,
    table_notes,
)
from .table_model import Column, Num, Table, Text

if TYPE_CHECKING:
    from .result_set import ResultSet

ALL_INSTANCES = "All instances"


def rankings(result: ResultSet) -> List[Tuple[str, str, Ranking]]:
    """(label, key, ranking) per group, then over all instances (key "all")."""
    out = []
    for group in result.groups:
        ranking = rank_settings(result.programs, result.runs[group.key], group.instances, result.baseline)
        out.append((group.label, group.key, ranking))
    every_run = [run for group in result.groups for run in result.runs[group.key]]
    every_instance = [instance for group in result.groups for instance in group.instances]
    out.append((ALL_INSTANCES, "all", rank_settings(result.programs, every_run, every_instance, result.baseline)))
    return out


def wide_table(result: ResultSet) -> Table:
    """Average deviation per group (rows) and setting (columns), the lowest of each row in bold."""
    rows = []
    for group, runs in [(group, result.runs[group.key]) for group in result.groups] + [
        (None, [run for group in result.groups for run in result.runs[group.key]])
    ]:
        instances = {run.row.instance.id for run in runs}
        shown, complete = [], []
        for program in result.programs:
            of_program = [run for run in runs if run.row.program == program]
            deviations = [run.deviation for run in of_program]
            shown.append(round(sum(deviations) / len(deviations), 3) if deviations else None)
            complete.append({run.row.instance.id for run in of_program} == instances)
        # The best among the settings that ran every instance of the row: an average over fewer
        # instances is not comparable.
        best = min((value for value, full in zip(shown, complete) if value is not None and full), default=None)
        rows.append(
            (group_cell(group) if group is not None else Text(ALL_INSTANCES),)
            + tuple(
                None if value is None else Num(value, 3, bold=full and value == best)
                for value, full in zip(shown, complete)
            )
        )
    return Table(
        "wide",
        "Average deviation per group and setting",
        (Column("Group"),) + tuple(Column(program, True) for program in result.programs),
        tuple(rows),
        table_notes(
            result.groups,
            "Average deviation (%) over all runs of the group that passed their check; the lowest of each row (as "
            "shown, to three decimals) among the settings that ran every instance of the row is in bold. A dash: "
            "the setting did not run the group.",
        ),
    )


def _left_out_note(rankings_of: List[Tuple[str, str, Ranking]]) -> Text:
    left_out = rankings_of[-1][2].left_out
    if not left_out:
        return Text("Every setting ran every instance, so every instance counts.")
    names = ", ".join(instance.name for instance in left_out)
    return Text(f"Only instances that every setting ran count; left out: {names}.")


def friedman_table(result: ResultSet, rankings_of: List[Tuple[str, str, Ranking]]) -> Table:
    rows = []
    for label, key, ranking in rankings_of:
        group = next((group for group in result.groups if group.key == key), None)
        rows.append(
            (
                group_cell(group) if group is not None else Text(label),
                Num(len(ranking.instances), 0),
                Num(len(ranking.left_out), 0),
                None if ranking.friedman is None else Num(ranking.friedman[0], 3),
                None if ranking.friedman is None else Text(format_p(ranking.friedman[1])),
            )
            + tuple(Num(rank, 2) if ranking.instances else None for rank in ranking.average_ranks)
        )
    columns = (
        Column("Group"),
        Column("Instances", True),
        Column("Left out", True),
        Column("Friedman chi2", True),
        Column("Friedman p", True),
    ) + tuple(Column(f"Rank {program}", True) for program in result.programs)
    return Table(
        "friedman",
        "Friedman test over all settings",
        columns,
        tuple(rows),
        table_notes(
            result.groups,
            "Per instance, each setting's mean deviation over its replications; the settings are ranked on each "
            "instance (1 = lowest, ties share their mean rank) and the Friedman test (scipy.stats.friedmanchisquare) "
            "asks whether the ranks differ more than chance would. Rank columns are the average ranks; a dash: the "
            "test needs two instances and ranks that are not all tied.",
            _left_out_note(rankings_of).text,
        ),
    )


def pairwise_table(result: ResultSet, rankings_of: List[Tuple[str, str, Ranking]]) -> Table:
    rows = []
    for label, key, ranking in rankings_of:
        group = next((group for group in result.groups if group.key == key), None)
        for test in ranking.pairs:
            rows.append(
                (
                    group_cell(group) if group is not None else Text(label),
                    Text(f"{ranking.settings[test.first]} vs {ranking.settings[test.second]}"),
                    Num(len(ranking.instances), 0),
                    Num(test.nonzero, 0),
                    Num(float(ranking.means[:, test.first].mean() - ranking.means[:, test.second].mean()), 4)
                    if ranking.instances
                    else None,
                    None if test.p is None else Text(format_p(test.p)),
                    None if test.holm_p is None else Text(format_p(test.holm_p)),
                    Text("yes" if test.separated else "no"),
                )
            )
    columns = (
        Column("Group"),
        Column("Pair"),
        Column("Instances", True),
        Column("Non-zero", True),
        Column("Mean difference %", True),
        Column("Wilcoxon p", True),
        Column("Holm p", True),
        Column(f"Differ at {SEPARATED_BELOW:g}"),
    )
    return Table(
        "pairwise",
        "Pairwise comparison of the settings, Holm-corrected",
        columns,
        tuple(rows),
        table_notes(
            result.groups,
            "Per pair, the Wilcoxon signed-rank test on the per-instance mean deviations (first minus second: a "
            "negative mean favours the first), over the instances every setting ran; the p-values of a group's "
            "pairs are corrected for the number of pairs by Holm's method (statsmodels multipletests). The "
            "critical-difference diagrams join the settings these tests do not tell apart.",
            ZERO_DIFFERENCES,
        ),
    )


def setting_tables(result: ResultSet) -> Tuple[Table, ...]:
    """The wide table for two settings or more; with three or more the Friedman and pairwise tables too
    (two settings have the paired comparison of their runs)."""
    if len(result.programs) < 2:
        return ()
    if len(result.programs) == 2:
        return (wide_table(result),)
    rankings_of = rankings(result)
    return (wide_table(result), friedman_table(result, rankings_of), pairwise_table(result, rankings_of))


def all_tables(result: ResultSet) -> Tuple[Table, ...]:
    return (
        deviation_table(result),
        *setting_tables(result),
        *paired_tables(result),
        improved_table(result),
        failed_table(result),
        settings_table(result),
    )

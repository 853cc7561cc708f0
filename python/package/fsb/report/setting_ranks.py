"""k settings compared as the field does: per instance the mean deviation of each setting, the
Friedman test over all settings, Holm-corrected pairwise Wilcoxon signed-rank tests and the average
ranks a critical-difference diagram shows."""

from __future__ import annotations

import warnings
from dataclasses import dataclass
from typing import TYPE_CHECKING, Callable, Dict, List, Optional, Sequence, Tuple

import numpy
from scipy import stats
from statsmodels.stats.multitest import multipletests

from .results_rows import percent_deviation
from .summary_tables import wilcoxon_p

if TYPE_CHECKING:
    from .instance_groups import Instance
    from .result_set import Run

SEPARATED_BELOW = 0.05  # the Holm-corrected level at which two settings count as different


@dataclass(frozen=True)
class PairTest:
    first: int  # indices into Ranking.settings
    second: int
    nonzero: int  # instances on which the two settings' mean deviations differ
    p: Optional[float]  # Wilcoxon signed-rank, two-sided; None when every difference is zero
    holm_p: Optional[float]  # Holm-corrected over the pairs that have a p

    @property
    def separated(self) -> bool:
        return self.holm_p is not None and self.holm_p < SEPARATED_BELOW


@dataclass(frozen=True)
class Ranking:
    settings: Tuple[str, ...]
    instances: Tuple[Instance, ...]  # those every setting ran, in id order
    left_out: Tuple[Instance, ...]  # those some setting did not run
    means: numpy.ndarray  # instances x settings: mean deviation over the instance's runs
    average_ranks: Tuple[float, ...]  # rank 1 is the lowest mean deviation; ties share their mean rank
    friedman: Optional[Tuple[float, float]]  # (chi-square, p); None when it cannot be computed
    pairs: Tuple[PairTest, ...]  # every pair, in the settings' order

    def pair(self, first: int, second: int) -> PairTest:
        return next(test for test in self.pairs if {test.first, test.second} == {first, second})

    def by_rank(self) -> List[int]:
        """The settings' indices from the best average rank to the worst (stable in their order)."""
        return sorted(range(len(self.settings)), key=lambda index: self.average_ranks[index])

    def joined_runs(self) -> List[Tuple[int, int]]:
        """(first, last) places in by_rank order of each maximal run of settings adjacent in average rank
        no two of which the Holm-corrected tests separate: the bars of a critical-difference diagram."""
        order = self.by_rank()
        runs: List[Tuple[int, int]] = []
        for start in range(len(order)):
            end = start
            while end + 1 < len(order) and not any(
                self.pair(order[k], order[end + 1]).separated for k in range(start, end + 1)
            ):
                end += 1
            if end > start and (not runs or end > runs[-1][1]):
                runs.append((start, end))
        return runs


def rank_settings(
    settings: Sequence[str], runs: Sequence[Run], instances: Sequence[Instance], baseline: Callable[[Instance], int]
) -> Ranking:
    """The ranking of the settings over the instances every one of them ran."""
    flowtimes: Dict[Tuple[str, int], List[int]] = {}
    for run in runs:
        flowtimes.setdefault((run.row.program, run.row.instance.id), []).append(run.row.flowtime)

    def mean_deviation(setting: str, instance: Instance) -> float:
        # From the mean flowtime, so settings with equal flowtimes tie exactly (a mean of rounded
        # deviations could break the tie in its last bit, and with it the ranks).
        ran = flowtimes[(setting, instance.id)]
        return percent_deviation(sum(ran) / len(ran) - baseline(instance), baseline(instance))

    counted = tuple(i for i in instances if all((s, i.id) in flowtimes for s in settings))
    left_out = tuple(i for i in instances if i not in counted)
    means = numpy.array([[mean_deviation(s, i) for s in settings] for i in counted], dtype=float).reshape(
        len(counted), len(settings)
    )
    if counted:
        average_ranks = tuple(float(rank) for rank in stats.rankdata(means, axis=1).mean(axis=0))
    else:
        average_ranks = tuple(float("nan") for _ in settings)
    friedman = None
    if len(settings) >= 3 and len(counted) >= 2:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")  # all ties: scipy warns and gives nan
            statistic, p = stats.friedmanchisquare(*means.T)
        if numpy.isfinite(statistic) and numpy.isfinite(p):
            friedman = (float(statistic), float(p))
    raw = [
        (first, second, list(means[:, first] - means[:, second]))
        for first in range(len(settings))
        for second in range(first + 1, len(settings))
    ]
    ps = [wilcoxon_p(differences) for _, _, differences in raw]
    tested = [p for p in ps if p is not None]
    corrected = iter(multipletests(tested, method="holm")[1] if tested else [])
    pairs = tuple(
        PairTest(first, second, sum(d != 0 for d in differences), p, None if p is None else float(next(corrected)))
        for (first, second, differences), p in zip(raw, ps)
    )
    return Ranking(tuple(settings), counted, left_out, means, average_ranks, friedman, pairs)

"""The checks of the arguments that fsb.solve and fsb.run share: the clock,
the seed, the budget and the threads. Package-internal: __init__ and experiment import
them from here, so neither imports the other's private names."""

from __future__ import annotations

import math
import operator
from typing import Optional, Tuple

from . import _fsb
from ._fsb import Instance

CLOCKS = ("wall", "cpu")
MAX_THREADS = 256  # the most threads a replication's local searches are given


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
    return 0, _fsb._default_budget_ms(instance)


def _check_clock(clock: str) -> None:
    if clock not in CLOCKS:
        raise ValueError(f"unknown clock {clock!r} (the clocks are 'wall' and 'cpu')")


def _check_threads(threads: int) -> int:
    value = operator.index(threads)
    if not 1 <= value <= MAX_THREADS:
        raise ValueError(f"threads must be from 1 to {MAX_THREADS}, not {value}")
    return value


def _check_seed(seed: int) -> int:
    value = operator.index(seed)
    if not 0 <= value <= 2**32 - 1:
        raise ValueError(f"seed must be from 0 to {2**32 - 1}, not {value}")
    return value

# The compiled part of fsb. Its public names are re-exported by fsb.
import os
from typing import Callable, Dict, List, Optional, Tuple

import numpy as np
import numpy.typing as npt

class Instance:
    def __init__(self, times: npt.ArrayLike, name: Optional[str] = None, reference: Optional[int] = None) -> None: ...
    @staticmethod
    def benchmark(id: int | str) -> Instance: ...
    @staticmethod
    def read(path: str | os.PathLike[str], format: Optional[str] = None) -> List[Instance]: ...
    @staticmethod
    def read_one(path: str | os.PathLike[str], format: Optional[str] = None) -> Instance: ...
    def write(self, path: str | os.PathLike[str], format: str = "taillard") -> None: ...
    def with_reference(self, reference: Optional[int]) -> Instance: ...
    @property
    def name(self) -> str: ...
    @property
    def jobs(self) -> int: ...
    @property
    def machines(self) -> int: ...
    @property
    def times(self) -> npt.NDArray[np.int16]: ...
    @property
    def reference(self) -> Optional[int]: ...
    @property
    def benchmark_id(self) -> Optional[int]: ...

def evaluate(instance: Instance, sequence: npt.ArrayLike) -> int: ...
def read_references(path: str | os.PathLike[str]) -> Dict[str, int]: ...
def _schedule(
    instance: Instance, sequence: npt.ArrayLike
) -> Tuple[npt.NDArray[np.int32], npt.NDArray[np.int32], npt.NDArray[np.int32], npt.NDArray[np.int32], int]: ...

class _Cancellation:
    def __init__(self) -> None: ...
    def cancel(self) -> None: ...
    @property
    def cancelled(self) -> bool: ...

def _solve(
    instance: Instance,
    program: str,
    seed: int,
    iterations: int,
    time_limit_ms: float,
    cpu_clock: bool,
    on_improvement: Optional[Callable[[float, int, int], object]],
    parameters: Optional[Dict[str, int | float]],
    cancellation: _Cancellation,
) -> Tuple[List[int], int, float, float, List[Tuple[float, int, int]], bool]: ...
def _run(
    program: str,
    instances: List[Instance],
    replications: int,
    first_seed: int,
    iterations: int,
    time_factor: float,
    cpu_clock: bool,
    jobs: int,
    results_file: str,
    trace_file: str,
    resume: bool,
    share: int,
    shares: int,
    output_dir: str,
    traces: bool,
    parameters: Optional[Dict[str, int | float]],
    cancellation: _Cancellation,
    rows: List[str],
    traces_rows: List[str],
    on_row: Optional[Callable[[], object]],
) -> Tuple[int, int, bool, bool, bool, bool]: ...
def _programs() -> List[Tuple[str, str, List[Tuple[str, int | float, str]]]]: ...
def _parameters_text(program: str, parameters: Optional[Dict[str, int | float]]) -> str: ...

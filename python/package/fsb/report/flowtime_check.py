"""The flowtime of every row that passed its check, recomputed from its permutation where the report
knows the instance: a benchmark instance, or one of the files given with --instance-file. The rows
hold the flowtime the tables average, so a row whose flowtime is not that of its permutation (an
edited file) is refused rather than believed. The evaluation is the programs' own, from the compiled
module fsb._fsb (there when the package is built or installed; from a checkout, when PYTHONPATH holds
the build's python directory); without it, or for an instance the report does not know, the rows are
counted as not checked."""

from __future__ import annotations

import os
from dataclasses import dataclass
from types import ModuleType
from typing import TYPE_CHECKING, Dict, List, Optional, Sequence, Tuple

from .report_error import ReportError

if TYPE_CHECKING:
    from .results_rows import ResultRow

# name -> (the instance, the file it was read from)
FileInstances = Dict[str, Tuple[object, str]]

NO_MODULE = "the Python module fsb cannot be imported (PYTHONPATH=BUILD/python)"
NO_FILE = "their instances are not benchmark instances; give their files with --instance-file"


@dataclass(frozen=True)
class FlowtimeCheck:
    checked: int
    unchecked: int
    reason: str  # why the unchecked rows were not checked; empty when all were

    def note(self) -> str:
        if not self.unchecked:
            return "the flowtime of every row was recomputed from its permutation"
        return (
            f"the flowtimes of {self.unchecked} of the {self.checked + self.unchecked} rows that passed their "
            f"check not recomputed, as {self.reason}"
        )


def _compiled_module() -> Optional[ModuleType]:
    try:
        from .. import _fsb
    except ImportError:
        return None
    return _fsb


def _instance_files(paths: Sequence[str]) -> List[str]:
    """The files the paths stand for, as the programs' --instance-file takes them: a directory stands for
    its regular files but the CSV files in it."""
    files = []
    for path in paths:
        if not os.path.isdir(path):
            files.append(path)
            continue
        files += sorted(
            os.path.join(path, name)
            for name in os.listdir(path)
            if os.path.isfile(os.path.join(path, name)) and not name.endswith(".csv")
        )
    return files


def read_instance_files(paths: Sequence[str]) -> FileInstances:
    """name -> (instance, its file) for every instance of the files; ReportError for a file that
    cannot be read, a repeated name or no compiled module."""
    fsb = _compiled_module()
    if fsb is None:
        raise ReportError("--instance-file: " + NO_MODULE)
    instances: FileInstances = {}
    for path in _instance_files(paths):
        try:
            read = fsb.Instance.read(path)
        except (OSError, ValueError) as error:
            raise ReportError(f"--instance-file: {error}") from None
        for instance in read:
            if instance.name in instances:
                raise ReportError(
                    f"--instance-file: {path}: instance {instance.name} again, first read from "
                    f"{instances[instance.name][1]}"
                )
            instances[instance.name] = (instance, path)
    return instances


def check_flowtimes(rows: Sequence[ResultRow], file_instances: FileInstances) -> FlowtimeCheck:
    """Refuses, naming FILE:LINE, a row whose size, flowtime or (benchmark) reference is not that of its
    instance; rows is those that passed their check, file_instances as read_instance_files gives it."""
    fsb = _compiled_module()
    if fsb is None:
        return FlowtimeCheck(0, len(rows), NO_MODULE)
    checked = 0
    for row in rows:
        given = file_instances.get(row.instance.name)
        if given is not None:
            instance, origin = given
        elif row.instance.is_benchmark:
            instance, origin = fsb.Instance.benchmark(row.instance.id), "the benchmark"
            if row.instance.reference != instance.reference:
                raise ReportError(
                    f"{row.where}: reference {row.instance.reference} is not that of {instance.name}, "
                    f"{instance.reference}"
                )
        else:
            continue
        if (row.instance.jobs, row.instance.machines) != (instance.jobs, instance.machines):
            raise ReportError(
                f"{row.where}: instance {instance.name} is {row.instance.jobs}x{row.instance.machines}, "
                f"but {instance.jobs}x{instance.machines} in {origin}"
            )
        flowtime = fsb.evaluate(instance, row.permutation)
        if flowtime != row.flowtime:
            raise ReportError(
                f"{row.where}: flowtime {row.flowtime} is not the total flowtime of the row's permutation, "
                f"{flowtime} (instance {instance.name} of {origin})"
            )
        checked += 1
    return FlowtimeCheck(checked, len(rows) - checked, NO_FILE if checked < len(rows) else "")

"""The flowtime of every row that passed its check, recomputed from its permutation where the report
knows the instance: a benchmark instance, or one of the files given with --instance-file. The rows
hold the flowtime the tables average, so a row whose flowtime is not that of its permutation (an
edited file) is refused rather than believed. The evaluation is the programs' own, from the Python
module fsb (importable when PYTHONPATH holds the build's python directory); without it, or for an
instance the report does not know, the rows are counted as not checked."""

import os
from dataclasses import dataclass

from report_error import ReportError

NO_MODULE = "the Python module fsb cannot be imported (PYTHONPATH=BUILD/python)"
NO_FILE = "their instances are not benchmark instances; give their files with --instance-file"


@dataclass(frozen=True)
class FlowtimeCheck:
    checked: int
    unchecked: int
    reason: str  # why the unchecked rows were not checked; empty when all were

    def note(self):
        if not self.unchecked:
            return "the flowtime of every row was recomputed from its permutation"
        return "the flowtimes of %d of the %d rows that passed their check not recomputed, as %s" % (
            self.unchecked,
            self.checked + self.unchecked,
            self.reason,
        )


def _fsb_module():
    try:
        import fsb
    except ImportError:
        return None
    return fsb


def _instance_files(paths):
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


def read_instance_files(paths):
    """name -> (fsb.Instance, its file) for every instance of the files; ReportError for a file that
    cannot be read, a repeated name or no fsb module."""
    fsb = _fsb_module()
    if fsb is None:
        raise ReportError("--instance-file: " + NO_MODULE)
    instances = {}
    for path in _instance_files(paths):
        try:
            read = fsb.Instance.read(path)
        except (OSError, ValueError) as error:
            raise ReportError("--instance-file: %s" % error) from None
        for instance in read:
            if instance.name in instances:
                raise ReportError(
                    "--instance-file: %s: instance %s again, first read from %s"
                    % (path, instance.name, instances[instance.name][1])
                )
            instances[instance.name] = (instance, path)
    return instances


def check_flowtimes(rows, file_instances):
    """Refuses, naming FILE:LINE, a row whose size, flowtime or (benchmark) reference is not that of its
    instance; rows is those that passed their check, file_instances as read_instance_files gives it."""
    fsb = _fsb_module()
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
                    "%s: reference %s is not that of %s, %d"
                    % (row.where, row.instance.reference, instance.name, instance.reference)
                )
        else:
            continue
        if (row.instance.jobs, row.instance.machines) != (instance.jobs, instance.machines):
            raise ReportError(
                "%s: instance %s is %dx%d, but %dx%d in %s"
                % (
                    row.where,
                    instance.name,
                    row.instance.jobs,
                    row.instance.machines,
                    instance.jobs,
                    instance.machines,
                    origin,
                )
            )
        flowtime = fsb.evaluate(instance, row.permutation)
        if flowtime != row.flowtime:
            raise ReportError(
                "%s: flowtime %d is not the total flowtime of the row's permutation, %d (instance %s of %s)"
                % (row.where, row.flowtime, flowtime, instance.name, origin)
            )
        checked += 1
    return FlowtimeCheck(checked, len(rows) - checked, NO_FILE if checked < len(rows) else "")

"""Trace files: per replication, the best flowtime when the search starts and after each improvement."""

from __future__ import annotations

from dataclasses import dataclass
from typing import Dict, List, Optional, Tuple

from .csv_lines import FieldReader, read_csv_lines
from .report_error import ReportError
from .results_rows import OLDER_TRACE_HEADER, RESULTS_HEADERS, TRACE_HEADER, TRACE_HEADERS


@dataclass(frozen=True)
class Trace:
    where: str  # FILE:LINE of its first row
    last_where: str
    program: str
    instance_id: int
    instance_name: str
    replication: int
    elapsed_ms: Tuple[float, ...]  # non-decreasing; to the microsecond where the trace has elapsed_us
    flowtimes: Tuple[int, ...]  # non-increasing; the last one is the replication's result
    parameters: Optional[str]  # the setting, or None in the layouts written before the rows carried it

    @property
    def key(self) -> Tuple[str, int, int]:
        return (self.program, self.instance_id, self.replication)

    def describe(self) -> str:
        setting = f" ({self.parameters})" if self.parameters is not None else ""
        return f"the trace of {self.program}{setting} instance {self.instance_id} replication {self.replication}"


def read_traces(path: str, warnings: List[str]) -> List[Trace]:
    header, where, lines = read_csv_lines(path, warnings, TRACE_HEADERS)
    if header in RESULTS_HEADERS:
        raise ReportError(f"{where}: a results file, not a trace file")
    if header not in TRACE_HEADERS:
        raise ReportError(f"{where}: not a trace header (expected '{TRACE_HEADER}')")
    building: Dict[Tuple[str, Optional[str], int, int], dict] = {}
    for number, names, values in lines:
        fields = FieldReader(path, number, names.split(","), values)
        microseconds = names != OLDER_TRACE_HEADER
        parameters = fields.values.get("parameters")
        if parameters is not None and not parameters:
            fields.fail("parameters is empty")
        key = (
            fields.program("program"),
            parameters,
            fields.integer("instance", 0),
            fields.integer("replication", 0),
        )
        name = fields.text("instance_name")
        elapsed = fields.number("elapsed_ms", 0.0)
        fields.integer("step", 0)
        flowtime = fields.integer("flowtime", 1)
        if microseconds:
            elapsed = fields.integer("elapsed_us", 0) / 1000.0
        if key not in building:
            building[key] = dict(where=fields.where, name=name, elapsed=[], flowtimes=[])
        trace = building[key]
        if name != trace["name"]:
            fields.fail(
                f"instance_name '{name}' differs from '{trace['name']}' of the same replication at {trace['where']}"
            )
        if trace["elapsed"] and elapsed < trace["elapsed"][-1]:
            fields.fail(f"{'elapsed_us' if microseconds else 'elapsed_ms'} goes back in time within the replication")
        if trace["flowtimes"] and flowtime > trace["flowtimes"][-1]:
            fields.fail("flowtime rises within the replication; a trace holds the best so far")
        trace["elapsed"].append(elapsed)
        trace["flowtimes"].append(flowtime)
        trace["last"] = fields.where
    return [
        Trace(
            trace["where"],
            trace["last"],
            key[0],
            key[2],
            trace["name"],
            key[3],
            tuple(trace["elapsed"]),
            tuple(trace["flowtimes"]),
            key[1],
        )
        for key, trace in building.items()
    ]

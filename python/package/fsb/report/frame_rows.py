"""Results rows of a table (a pandas DataFrame of fsb.run or fsb.read_results), as the report reads
them from a results file: what fsb.plot.deviations draws the report's figures of."""

from typing import Any, List

from .instance_groups import Instance, benchmark_name
from .results_rows import FIRST_SEED, ResultRow

NEEDED = ("program", "instance", "replication", "jobs", "machines", "flowtime")


def _given(value: Any) -> Any:
    """None for a missing value (None, NaN, pandas' NA), else the value."""
    import pandas

    return None if pandas.api.types.is_scalar(value) and pandas.isna(value) else value


def frame_rows(frame: Any) -> List[ResultRow]:
    """A ResultRow per row of the table, where = "row LABEL"; columns it lacks take what an older
    results file means by their absence (the benchmark name, the wall clock, a passed check, the
    program's defaults)."""
    missing = [column for column in NEEDED if column not in frame.columns]
    if missing:
        raise ValueError(
            f"the table lacks the column{'s' if len(missing) > 1 else ''} {', '.join(missing)} "
            "(a table of fsb.run or fsb.read_results has them)"
        )
    rows = []
    for label, record in zip(frame.index, frame.to_dict("records")):
        values = {name: _given(value) for name, value in record.items()}
        instance_id, replication = int(values["instance"]), int(values["replication"])
        reference = values.get("reference")
        iterations, steps, seed = values.get("iterations"), values.get("steps"), values.get("seed")
        rows.append(
            ResultRow(
                f"row {label}",
                str(values["program"]),
                Instance(
                    instance_id,
                    str(values.get("instance_name") or benchmark_name(instance_id)),
                    int(values["jobs"]),
                    int(values["machines"]),
                    None if reference is None else int(reference),
                ),
                replication,
                values.get("clock") or "wall",
                float(values.get("budget_ms") or 0.0),
                None if iterations is None else int(iterations),
                None if steps is None else int(steps),
                int(values["flowtime"]),
                values.get("check", "pass") == "pass",
                float(values.get("time_to_best_s") or 0.0),
                float(values.get("total_time_s") or 0.0),
                tuple(int(job) for job in values.get("permutation", ())),
                FIRST_SEED + replication if seed is None else int(seed),
                values.get("parameters"),
            )
        )
    return rows

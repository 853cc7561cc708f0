"""fsb.plot against what fsb gantt and the report draw: the chart's palette,
its labels, window, lanes and highlighted jobs, and the report's box plots
drawn from a table."""

import re
import subprocess

import matplotlib
import numpy as np
import pandas as pd
import pytest

import fsb
from test_fsb import SMALL_SEQUENCE, SMALL_TIMES, program_path

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402  (after the backend is chosen)


@pytest.fixture(autouse=True)
def close_figures():
    yield
    plt.close("all")


def chart(schedule, size=(12, 4), **options):
    figure = plt.figure(figsize=size, dpi=100)
    return fsb.plot.gantt(schedule, ax=figure.gca(), **options)


def labels_by_lane(ax):
    """Lane (its y) -> the labels' texts and their extents in pixels, left to right."""
    renderer = ax.figure.canvas.get_renderer()
    lanes = {}
    for text in ax.texts:
        lanes.setdefault(text.get_position()[1], []).append((text.get_text(), text.get_window_extent(renderer)))
    return {lane: sorted(entries, key=lambda entry: entry[1].x0) for lane, entries in lanes.items()}


def test_the_palette_is_that_of_fsb_gantt(tmp_path):
    # 50 jobs, more than any fixed list of colours holds: every position has its own.
    instance = fsb.Instance.benchmark(30)
    sequence = list(range(instance.jobs - 1, -1, -1))
    svg = tmp_path / "chart.svg"
    subprocess.run(
        [
            program_path("fsb"),
            "gantt",
            "--instances",
            "30",
            "--permutation",
            " ".join(map(str, sequence)),
            "--svg",
            svg,
        ],
        check=True,
    )
    processing, blocked = {}, {}
    for job, fills in re.findall(
        r'<g data-job="(\d+)"[^>]*>(?:<title>[^<]*</title>)((?:<rect [^>]*/>)+)', svg.read_text()
    ):
        colours = re.findall(r'fill="(#[0-9a-f]{6})"', fills)
        processing.setdefault(sequence.index(int(job)), set()).add(colours[0])
        if len(colours) > 1:
            blocked.setdefault(sequence.index(int(job)), set()).add(colours[1])
    assert len(processing) == instance.jobs and blocked
    assert processing == {position: {colour} for position, colour in enumerate(fsb.plot.palette(instance.jobs))}
    lighter = fsb.plot.palette(instance.jobs, blocked=True)
    assert blocked == {position: {lighter[position]} for position in blocked}


class TestGantt:
    def test_the_bars_are_in_the_palette_with_pale_jobs_not_highlighted(self):
        schedule = fsb.schedule(fsb.Instance(SMALL_TIMES), SMALL_SEQUENCE)
        ax = chart(schedule, highlight=[0])
        processing = ax.collections[0]  # machine 0's processing bars, in sequence order
        colours = [matplotlib.colors.to_hex(colour) for colour in processing.get_facecolors()]
        assert colours == fsb.plot.palette(3)
        assert processing.get_facecolors()[:, 3].tolist() == [fsb.plot.PALE_ALPHA, 1.0, fsb.plot.PALE_ALPHA]
        # The legend names the highlighted jobs only.
        assert [text.get_text() for text in ax.get_legend().get_texts()] == ["job 0"]

    def test_labels_where_they_fit_and_never_over_each_other(self):
        instance = fsb.Instance.benchmark(0)
        schedule = fsb.schedule(instance, fsb.solve(instance, "tosken", iterations=1).sequence)
        # About 2.4 pixels per time unit: every bar of 10 units has room for its job's two digits.
        wide = labels_by_lane(chart(schedule, size=(40, 4)))
        assert len(wide) == instance.machines
        for lane, labels in wide.items():
            jobs = [int(text) for text, _ in labels]
            start, finish = schedule.start[:, lane], schedule.finish[:, lane]
            assert set(schedule.sequence[finish - start >= 10]) <= set(jobs) <= set(schedule.sequence)
        narrow = labels_by_lane(chart(schedule, size=(5, 4)))
        assert 0 < sum(map(len, narrow.values())) < sum(map(len, wide.values()))
        for labels in narrow.values():
            assert all(left[1].x1 <= right[1].x0 for left, right in zip(labels, labels[1:]))
        # Lanes too low for the digits carry none.
        assert not chart(schedule, size=(40, 0.6)).texts

    def test_a_window_and_lanes_show_that_part_of_the_schedule(self):
        instance = fsb.Instance.benchmark(110)  # 500 x 20
        schedule = fsb.schedule(instance, np.arange(instance.jobs))
        ax = chart(schedule, window=(2000, 3000), machines=[19, 0])
        assert ax.get_xlim() == (2000, 3000)
        assert [label.get_text() for label in ax.get_yticklabels()] == ["M19", "M0"]
        assert ax.get_title().endswith(f"time 2000 to 3000 of {schedule.departure.max()}")
        # Only the operations the window shows are drawn, and they are labelled at this width.
        shown = (schedule.departure[:, 19] >= 2000) & (schedule.start[:, 19] <= 3000)
        assert len(ax.collections[0].get_paths()) == shown.sum() < instance.jobs
        assert 5 < len(labels_by_lane(ax)[0]) <= shown.sum()

    def test_a_legend_of_many_highlighted_jobs_stays_beside_the_chart(self):
        instance = fsb.Instance.benchmark(80)
        schedule = fsb.schedule(instance, np.arange(instance.jobs))
        ax = chart(schedule, size=(12, 4), highlight=range(60))
        ax.figure.tight_layout()
        renderer = ax.figure.canvas.get_renderer()
        legend = ax.get_legend().get_window_extent(renderer)
        assert legend.x0 >= ax.get_window_extent(renderer).x1 and legend.y0 >= 0
        assert legend.x1 <= ax.figure.bbox.x1 and legend.height <= ax.figure.bbox.height

    @pytest.mark.parametrize(
        "options, message",
        [
            ({"highlight": [3]}, r"^highlight: job 3 is not one of the schedule's 3 jobs \(0 to 2\)$"),
            ({"machines": [0, 2]}, r"^machines: machine 2 is not one of the schedule's 2 machines \(0 to 1\)$"),
            ({"machines": []}, r"^machines names no machine$"),
            ({"window": (5, 5)}, r"^the window must run from 0 or later to a later time, not \(5, 5\)$"),
            ({"window": (-1, 5)}, r"^the window must run from 0 or later"),
            ({"window": (11, 20)}, r"^the window starts at 11, at or after the end of the schedule \(11\)$"),
        ],
    )
    def test_what_the_schedule_lacks_is_refused(self, options, message):
        with pytest.raises(ValueError, match=message):
            chart(fsb.schedule(fsb.Instance(SMALL_TIMES), SMALL_SEQUENCE), **options)


def test_anytime_draws_a_result_to_the_end_of_its_search():
    result = fsb.solve(fsb.Instance.benchmark(110), "ig", iterations=1)
    (line,) = fsb.plot.anytime(result, ax=plt.figure().gca()).get_lines()
    assert line.get_xdata().tolist() == [entry.elapsed for entry in result.trace] + [result.total_time]
    assert line.get_ydata()[-1] == result.flowtime


def two_settings():
    """Two settings of tosken on two benchmark groups and a file instance without a reference."""
    instances = [0, 1, 40, fsb.Instance(SMALL_TIMES, name="small")]
    tables = [
        fsb.run(instances, "tosken", replications=2, iterations=2, parameters=parameters, progress=False)
        for parameters in (None, {"largest-block": 2})
    ]
    return pd.concat(tables, ignore_index=True)


class TestDeviations:
    def test_the_report_s_groups_settings_and_deviations(self):
        table = two_settings()
        panels = fsb.plot.deviations(table)
        assert [panel.get_title() for panel in panels] == ["20x5", "50x10", "3x2 (vs best found)"]
        assert [label.get_text() for label in panels[0].get_xticklabels()] == [
            "tosken (largest-block=16)\n4 runs",
            "tosken (largest-block=2)\n4 runs",
        ]
        # Whiskers and outliers reach the group's extremes: the deviations of ta001 and ta002.
        drawn = np.concatenate([line.get_ydata() for line in panels[0].lines])
        rpd = table.rpd[table.instance < 2]
        assert (drawn.min(), drawn.max()) == pytest.approx((rpd.min(), rpd.max()))

    def test_into_the_axes_given_and_without_the_failed_rows(self):
        table = two_settings()
        table.loc[table.instance_name == "ta041", "check"] = "fail"
        _, given = plt.subplots(1, 2)
        assert list(fsb.plot.deviations(table, axes=given)) == list(given)
        with pytest.raises(ValueError, match=r"^the table has 2 groups of instances, but 1 axes are given$"):
            fsb.plot.deviations(table, axes=given[:1])

    def test_a_table_of_an_older_results_file(self, tmp_path):
        path = tmp_path / "old.csv"
        sequence = list(range(20))
        lines = []
        for instance in (0, 1):
            benchmark = fsb.Instance.benchmark(instance)
            flowtime, reference = fsb.evaluate(benchmark, sequence), benchmark.reference
            rpd = (flowtime - reference) * 100.0 / reference
            lines += [
                f"tosken,{instance},{r},{100 + r},20,5,10000,,{flowtime},{reference},{rpd!r},0,1,"
                f"{' '.join(map(str, sequence))}\n"
                for r in range(3)
            ]
        path.write_text(
            "program,instance,replication,seed,jobs,machines,budget_ms,iterations,flowtime,reference,rpd,"
            "time_to_best_s,total_time_s,permutation\n" + "".join(lines)
        )
        (panel,) = fsb.plot.deviations(fsb.read_results(path))
        assert [label.get_text() for label in panel.get_xticklabels()] == ["tosken\n6 runs"]

    @pytest.mark.parametrize(
        "table, message",
        [
            (pd.DataFrame({"program": ["tosken"], "instance": [0]}), "^the table lacks the columns replication, jobs"),
            (pd.DataFrame(columns=fsb.experiment.COLUMNS), "^no row passed its result check"),
        ],
    )
    def test_a_table_without_runs_is_refused(self, table, message):
        with pytest.raises(ValueError, match=message):
            fsb.plot.deviations(table)

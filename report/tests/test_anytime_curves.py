"""The median and interquartile band of best-so-far step functions."""

import numpy

from fsb.report.anytime_curves import Band, quantile_band, thinned


def test_band_over_replications_from_the_last_start_to_the_last_end():
    steps = [
        (numpy.array([1.0, 3.0]), numpy.array([4.0, 2.0])),
        (numpy.array([2.0, 4.0]), numpy.array([6.0, 1.0])),
        (numpy.array([1.5]), numpy.array([3.0])),
    ]
    band = quantile_band(steps, [10.0, 8.0, 12.0])
    # At 2 all have started (4, 6, 3); at 3 the first drops to 2; at 4 the second to 1; all hold to 12.
    assert band.times_s.tolist() == [2.0, 3.0, 4.0, 12.0]
    assert band.median.tolist() == [4.0, 3.0, 2.0, 2.0]
    assert band.lower.tolist() == [3.5, 2.5, 1.5, 1.5]
    assert band.upper.tolist() == [5.0, 4.5, 2.5, 2.5]
    assert band.count == 3


def test_of_rows_at_one_time_the_last_holds_and_a_trace_past_its_end_extends_the_band():
    steps = [(numpy.array([0.0, 0.5, 0.5]), numpy.array([9.0, 5.0, 4.0]))]
    band = quantile_band(steps, [0.2])
    assert band.times_s.tolist() == [0.0, 0.5]
    assert band.median.tolist() == [9.0, 4.0]


def test_thinning_keeps_the_ends_drops_unchanged_steps_and_bounds_the_count():
    times = numpy.concatenate([[0.0], numpy.geomspace(1e-4, 100.0, 20000)])
    median = numpy.maximum(0.0, 5.0 - numpy.floor(numpy.arange(times.size) / 7) * 1e-3)
    band = Band(times, median - 1.0, median, median + 1.0, 4)
    thin = thinned(band, 1e-3, resolution=100)
    assert thin.times_s[0] == 0.0 and thin.times_s[-1] == 100.0
    assert len(thin.times_s) <= 102
    kept = numpy.searchsorted(times, thin.times_s)
    assert (thin.median == median[kept]).all() and (thin.upper == median[kept] + 1.0).all()
    # Without crowding only the steps that change nothing go.
    few = Band(
        numpy.array([0.0, 1.0, 2.0, 3.0]),
        numpy.array([1.0, 1.0, 0.5, 0.5]),
        numpy.array([2.0, 2.0, 1.0, 1.0]),
        numpy.array([3.0, 3.0, 3.0, 3.0]),
        2,
    )
    assert thinned(few, 1e-3).times_s.tolist() == [0.0, 2.0, 3.0]


def test_traces_are_read_to_the_microsecond_and_older_ones_to_the_millisecond(tmp_path):
    from conftest import write_traces
    from fsb.report.trace_rows import read_traces

    points = [(0.25, 10500), (1.5, 10400), (1.75, 10300)]
    (current,) = read_traces(write_traces(tmp_path / "t.csv", [("tosken", 0, 0, points)]), [])
    assert current.elapsed_ms == (0.25, 1.5, 1.75)
    (older,) = read_traces(write_traces(tmp_path / "o.csv", [("tosken", 0, 0, points)], layout="older"), [])
    assert older.elapsed_ms == (0.0, 1.0, 1.0) and older.flowtimes == current.flowtimes

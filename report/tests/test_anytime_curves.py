"""The median and interquartile band of best-so-far step functions."""

import numpy

from anytime_curves import quantile_band


def test_band_over_replications_from_the_last_start_to_the_last_end():
    steps = [(numpy.array([1.0, 3.0]), numpy.array([4.0, 2.0])),
             (numpy.array([2.0, 4.0]), numpy.array([6.0, 1.0])),
             (numpy.array([1.5]), numpy.array([3.0]))]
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

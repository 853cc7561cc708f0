"""Which instances share a group, and the group labels."""

import pytest

from fsb.report.instance_groups import Instance, group_instances


def benchmark(instance_id, size):
    name = ("ta%03d" if instance_id < 120 else "tb%03d") % (instance_id + 1)
    return Instance(instance_id, name, size[0], size[1], 1000)


def own(instance_id, size, name=None):
    return Instance(instance_id, name or "own%d" % instance_id, size[0], size[1], None)


CASES = [
    (
        "benchmark groups by id // 10, the 200x5 group after 500x20",
        [benchmark(121, (200, 5)), benchmark(3, (20, 5)), benchmark(110, (500, 20)), benchmark(9, (20, 5))],
        [("b00", "20x5", [3, 9]), ("b11", "500x20", [110]), ("b12", "200x5", [121])],
    ),
    (
        "file instances by consecutive blocks of one size, repeated sizes told apart by their ids",
        [own(0, (7, 3)), own(1, (7, 3)), own(2, (9, 3)), own(5, (7, 3))],
        [("f00", "7x3 [0-1]", [0, 1]), ("f01", "9x3", [2]), ("f02", "7x3 [5-5]", [5])],
    ),
    (
        "a benchmark name on another size is a file instance, after the benchmark groups",
        [own(0, (30, 5), name="ta001"), benchmark(10, (20, 10)), own(1, (30, 5))],
        [("b01", "20x10", [10]), ("f00", "30x5", [0, 1])],
    ),
    (
        "a file size equal to a benchmark group's is told apart",
        [benchmark(0, (20, 5)), own(150, (20, 5))],
        [("b00", "20x5 [0-0]", [0]), ("f00", "20x5 [150-150]", [150])],
    ),
]


@pytest.mark.parametrize("name, instances, expected", CASES, ids=[case[0] for case in CASES])
def test_groups(name, instances, expected):
    groups = group_instances(instances)
    assert [(group.key, group.label, [instance.id for instance in group.instances]) for group in groups] == expected


def test_a_group_is_vs_best_found_when_any_instance_lacks_a_reference():
    mixed = group_instances([Instance(0, "a", 5, 2, 100), Instance(1, "b", 5, 2, None)])
    referenced = group_instances([Instance(0, "a", 5, 2, 100)])
    assert [group.vs_best_found for group in mixed + referenced] == [True, False]

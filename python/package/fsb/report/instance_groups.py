"""Instance identity and the groups the tables and figures are split into."""

from __future__ import annotations

from dataclasses import dataclass
from typing import Dict, Iterable, List, Optional, Tuple

# Sizes of the 15 benchmark groups of ten instances, in id order: the three 200/500-job groups with
# few machines were added after the original twelve, which is why they come last.
BENCHMARK_GROUP_SIZES = (
    (20, 5),
    (20, 10),
    (20, 20),
    (50, 5),
    (50, 10),
    (50, 20),
    (100, 5),
    (100, 10),
    (100, 20),
    (200, 10),
    (200, 20),
    (500, 20),
    (200, 5),
    (500, 5),
    (500, 10),
)
BENCHMARK_COUNT = 10 * len(BENCHMARK_GROUP_SIZES)
ORIGINAL_COUNT = 120


def benchmark_name(instance_id: int) -> str:
    return f"{'ta' if instance_id < ORIGINAL_COUNT else 'tb'}{instance_id + 1:03d}"


@dataclass(frozen=True)
class Instance:
    id: int
    name: str
    jobs: int
    machines: int
    reference: Optional[int]  # None when the instance has no reference

    @property
    def is_benchmark(self) -> bool:
        # A file instance may carry a benchmark-like name; only the name and the size together
        # make it the compiled-in instance whose group is fixed by its id.
        return (
            0 <= self.id < BENCHMARK_COUNT
            and self.name == benchmark_name(self.id)
            and (self.jobs, self.machines) == BENCHMARK_GROUP_SIZES[self.id // 10]
        )

    @property
    def size(self) -> str:
        return f"{self.jobs}x{self.machines}"


@dataclass(frozen=True)
class Group:
    key: str  # used in element ids: b00..b14 for benchmark groups, f00.. for blocks of file instances
    label: str
    instances: Tuple[Instance, ...]  # by id

    @property
    def vs_best_found(self) -> bool:
        return any(instance.reference is None for instance in self.instances)


def group_instances(instances: Iterable[Instance]) -> List[Group]:
    """Benchmark instances go by id // 10, file instances by consecutive blocks (in id order) of one
    size; benchmark groups come first. Labels are the size, with the id range where sizes repeat."""
    benchmark: Dict[int, List[Instance]] = {}
    blocks: List[List[Instance]] = []
    for instance in sorted(instances, key=lambda instance: instance.id):
        if instance.is_benchmark:
            benchmark.setdefault(instance.id // 10, []).append(instance)
        elif blocks and (blocks[-1][-1].jobs, blocks[-1][-1].machines) == (instance.jobs, instance.machines):
            blocks[-1].append(instance)
        else:
            blocks.append([instance])
    parts = [(f"b{index:02d}", benchmark[index]) for index in sorted(benchmark)]
    parts += [(f"f{index:02d}", block) for index, block in enumerate(blocks)]
    sizes = [members[0].size for _, members in parts]
    groups: List[Group] = []
    for key, members in parts:
        label = members[0].size
        if sizes.count(label) > 1:
            label += f" [{members[0].id}-{members[-1].id}]"
        groups.append(Group(key, label, tuple(members)))
    return groups

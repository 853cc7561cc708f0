"""The kernels of fsb.Evaluator and fsb.RandomStream against brute force: every
candidate of a scan evaluated on its own, the searches' frames written out in
Python over those scans, the greedy's index computed in Python, the stream's
generator in Python."""

import math
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pytest

import fsb

FORMS = ("fast", "plain", "fast_scalar")
NO_VALUE = 2**31 - 1


def jobs(values):
    return np.asarray(values, dtype=np.uint16)


def random_times(jobs_count, machines, seed, high=30):
    return np.random.default_rng(seed).integers(0, high, size=(jobs_count, machines))


# Small instances where the fast forms' shortcuts meet their edges: equal
# jobs (every candidate ties, so the lowest position must win), one machine
# (no lanes, no coupling), a single job, zeros; Taillard's 20 x 5 and 100 x 20.
INSTANCES = {
    "equal jobs": lambda: fsb.Instance(np.tile([3, 1, 4], (6, 1))),
    "one machine": lambda: fsb.Instance(random_times(7, 1, 1)),
    "one job": lambda: fsb.Instance([[2, 5, 1]]),
    "two jobs": lambda: fsb.Instance([[2, 5, 1], [4, 1, 3]]),
    "zeros": lambda: fsb.Instance(random_times(9, 4, 2, high=3)),
    "20x5": lambda: fsb.Instance.benchmark(0),
}
SMALL = list(INSTANCES)


@pytest.fixture(scope="module", params=SMALL)
def small(request):
    return INSTANCES[request.param]()


@pytest.fixture(scope="module")
def large():
    return fsb.Instance.benchmark(80)  # ta081, 100 x 20


def permutations(instance, count, seed):
    rng = np.random.default_rng(seed)
    return [jobs(rng.permutation(instance.jobs)) for _ in range(count)]


def moved(sequence, position, to):
    return np.insert(np.delete(sequence, position), to, sequence[position])


def exchanged(sequence, a, b):
    result = sequence.copy()
    result[[a, b]] = result[[b, a]]
    return result


def scanned(candidates, bound):
    """The scan rule: upward, a candidate replaces the best only when strictly lower."""
    best, at = (NO_VALUE if bound is None else bound), -1
    for position, value in candidates:
        if value < best:
            best, at = value, position
    return (at, best) if at >= 0 else (-1, bound)


class Brute:
    """Every candidate evaluated in full by the plain evaluation."""

    def __init__(self, instance):
        self.plain = fsb.Evaluator(instance, form="plain")
        self.n = instance.jobs

    def flowtime(self, sequence):
        return self.plain.flowtime(sequence)

    def insertion_visit(self, sequence, position, bound=None, exclude=()):
        if self.n < 2:
            return (-1, bound)
        candidates = ((to, self.flowtime(moved(sequence, position, to))) for to in range(self.n) if to not in exclude)
        return scanned(candidates, bound)

    def exchange_visit(self, sequence, position, bound=None, known=None):
        candidates = (
            (other, self.flowtime(exchanged(sequence, position, other)))
            for other in range(self.n)
            if other != position and (known is None or not known[other])
        )
        return scanned(candidates, bound)


# The three searches' visits: (bound, exclude) from the position p and the
# sequence's value v (varnel: own and previous position, the value; tosken:
# own position, its running best, here v - 1 to make it bind; ig: nothing,
# the value).
VISIT_RULES = {
    "varnel": lambda p, v: (v, (p, p - 1)),
    "tosken": lambda p, v: (v - 1, (p,)),
    "ig": lambda p, v: (v, ()),
    "no bound": lambda p, v: (None, ()),
}


class TestEvaluations:
    @pytest.mark.parametrize("form", FORMS)
    def test_flowtime_and_partial_flowtime_are_those_of_fsb_evaluate(self, small, form):
        evaluator = fsb.Evaluator(small, form=form)
        times = np.asarray(small.times)
        for sequence in permutations(small, 5, 3):
            assert evaluator.flowtime(sequence) == fsb.evaluate(small, sequence)
            for length in range(small.jobs + 1):
                head = sequence[:length]
                alone = 0 if length == 0 else fsb.evaluate(fsb.Instance(times[head]), np.arange(length))
                assert evaluator.partial_flowtime(head) == alone

    @pytest.mark.parametrize("form", FORMS)
    def test_best_insertion_is_the_least_of_every_position_and_the_lowest_of_equals(self, small, form):
        evaluator, brute = fsb.Evaluator(small, form=form), Brute(small)
        for sequence in permutations(small, 3, 4):
            for length in range(small.jobs):
                partial, job = sequence[:length], int(sequence[length])
                values = [brute.plain.partial_flowtime(np.insert(partial, i, job)) for i in range(length + 1)]
                best = min(values)
                assert evaluator.best_insertion(partial, job) == (values.index(best), best)

    def test_at_100_x_20_in_both_forms(self, large):
        brute = Brute(large)
        sequence = permutations(large, 1, 5)[0]
        for form in ("fast", "plain"):
            evaluator = fsb.Evaluator(large, form=form)
            assert evaluator.flowtime(sequence) == fsb.evaluate(large, sequence)
            values = [brute.plain.partial_flowtime(np.insert(sequence[:60], i, sequence[60])) for i in range(61)]
            assert evaluator.best_insertion(sequence[:60], int(sequence[60])) == (
                values.index(min(values)),
                min(values),
            )


class TestVisits:
    @pytest.mark.parametrize("rule", VISIT_RULES)
    @pytest.mark.parametrize("form", FORMS)
    def test_an_insertion_visit_is_the_scan_of_every_move(self, small, form, rule):
        evaluator, brute = fsb.Evaluator(small, form=form), Brute(small)
        for sequence in permutations(small, 3, 6):
            value = brute.flowtime(sequence)
            for p in range(small.jobs):
                bound, exclude = VISIT_RULES[rule](p, value)
                expected = brute.insertion_visit(sequence, p, bound, exclude)
                assert evaluator.insertion_visit(sequence, p, bound, exclude) == expected, (sequence, p)

    @pytest.mark.parametrize("form", FORMS)
    def test_an_exchange_visit_is_the_scan_of_every_exchange_not_known(self, small, form):
        evaluator, brute = fsb.Evaluator(small, form=form), Brute(small)
        rng = np.random.default_rng(7)
        for sequence in permutations(small, 3, 8):
            value = brute.flowtime(sequence)
            for p in range(small.jobs):
                known = rng.integers(0, 2, size=small.jobs).astype(np.uint8)
                for bound, flags in ((value, None), (value, known), (None, None), (value - 1, known.astype(bool))):
                    expected = brute.exchange_visit(sequence, p, bound, flags)
                    assert evaluator.exchange_visit(sequence, p, bound, flags) == expected, (sequence, p, bound)

    def test_equal_candidates_give_the_lowest_position(self):
        evaluator = fsb.Evaluator(INSTANCES["equal jobs"]())
        sequence = jobs([5, 4, 3, 2, 1, 0])
        value = evaluator.flowtime(sequence)
        assert evaluator.insertion_visit(sequence, 3) == (0, value)
        assert evaluator.insertion_visit(sequence, 0, exclude=(0, -1)) == (1, value)
        assert evaluator.exchange_visit(sequence, 0) == (1, value)
        # Equal is not an improvement.
        assert evaluator.insertion_visit(sequence, 3, value) == (-1, value)

    @pytest.mark.parametrize("bound", [0, -5, 2**40])
    def test_bounds_outside_the_flowtimes(self, bound):
        instance = fsb.Instance.benchmark(0)
        evaluator, brute = fsb.Evaluator(instance), Brute(instance)
        sequence = permutations(instance, 1, 9)[0]
        assert evaluator.insertion_visit(sequence, 4, bound) == brute.insertion_visit(sequence, 4, bound)
        assert evaluator.exchange_visit(sequence, 4, bound) == brute.exchange_visit(sequence, 4, bound)

    @pytest.mark.parametrize("form", ["fast", "plain"])
    def test_at_100_x_20(self, large, form):
        evaluator, brute = fsb.Evaluator(large, form=form), Brute(large)
        sequence, _ = evaluator.multi_start_construction(0.55)
        value = brute.flowtime(sequence)
        known = np.zeros(large.jobs, dtype=np.uint8)
        known[::3] = 1
        for p in (0, 1, 37, 98, 99):
            for rule in ("varnel", "tosken", "no bound"):
                bound, exclude = VISIT_RULES[rule](p, value)
                assert evaluator.insertion_visit(sequence, p, bound, exclude) == brute.insertion_visit(
                    sequence, p, bound, exclude
                )
                assert evaluator.exchange_visit(sequence, p, bound, known) == brute.exchange_visit(
                    sequence, p, bound, known
                )


# The searches' frames in Python over a visit kernel (the brute force or the
# evaluator's own), drawing from the stream in the programs' order.


def random_order_search(kernels, sequence, stream, swap):
    n = len(sequence)
    value = kernels.flowtime(sequence)
    visited = np.zeros(n, dtype=bool)
    known = np.zeros(n, dtype=np.uint8)
    for _ in range(n):
        p = stream.draw() % n
        while visited[p]:
            p = (p + 1) % n
        visited[p] = True
        if swap:
            to, found = kernels.exchange_visit(sequence, p, value, known)
            known[p] = to < 0
            if to >= 0:
                sequence[:] = exchanged(sequence, p, to)
                known[:] = 0
        else:
            to, found = kernels.insertion_visit(sequence, p, value, (p, p - 1))
            if to >= 0:
                sequence[:] = moved(sequence, p, to)
        value = found
    return value


def referenced_search(kernels, sequence, reference, swap):
    n = len(sequence)
    best = kernels.flowtime(sequence)
    known = np.zeros(n, dtype=np.uint8)
    r = failures = 0
    while failures < n:
        p = int(np.flatnonzero(sequence == reference[r])[0])
        if swap:
            to, found = kernels.exchange_visit(sequence, p, best, known)
            known[p] = to < 0
        else:
            to, found = kernels.insertion_visit(sequence, p, best, (p,))
        if to >= 0:
            sequence[:] = exchanged(sequence, p, to) if swap else moved(sequence, p, to)
            known[:] = 0
            best, failures = found, 0
        else:
            failures += 1
        r = (r + 1) % n
    return best


def referenced_alternation(kernels, sequence, reference, stream):
    value = kernels.flowtime(sequence)
    insertion_turn = stream.uniform_draw() < 0.5
    run = 1
    while True:
        result = referenced_search(kernels, sequence, reference, swap=not insertion_turn)
        if not result < value and run > 1:
            return value
        insertion_turn, value, run = not insertion_turn, result, run + 1


def ig_insertion_search(kernels, sequence, stream):
    n = len(sequence)
    value = kernels.flowtime(sequence)
    improved = True
    while improved:
        improved = False
        order = list(range(n))
        for i in range(n - 1, 0, -1):
            j = stream.draw() % (i + 1)
            order[i], order[j] = order[j], order[i]
        if n < 2:
            break
        for job in order:
            at = int(np.flatnonzero(sequence == job)[0])
            to, found = kernels.insertion_visit(sequence, at, value)
            if to >= 0:
                sequence[:] = moved(sequence, at, to)
                value, improved = found, True
    return value


# name: (the evaluator's frame, the Python frame); each takes
# (kernels, sequence, stream, reference).
FRAMES = {
    "random-order insertion": (
        lambda e, s, g, r: e.random_order_insertion_search(s, g),
        lambda k, s, g, r: random_order_search(k, s, g, swap=False),
    ),
    "random-order swap": (
        lambda e, s, g, r: e.random_order_swap_search(s, g),
        lambda k, s, g, r: random_order_search(k, s, g, swap=True),
    ),
    "referenced insertion": (
        lambda e, s, g, r: e.referenced_insertion_search(s, r),
        lambda k, s, g, r: referenced_search(k, s, r, swap=False),
    ),
    "referenced swap": (
        lambda e, s, g, r: e.referenced_swap_search(s, r),
        lambda k, s, g, r: referenced_search(k, s, r, swap=True),
    ),
    "referenced alternation": (
        lambda e, s, g, r: e.referenced_local_search(s, r, g),
        lambda k, s, g, r: referenced_alternation(k, s, r, g),
    ),
    "ig insertion": (
        lambda e, s, g, r: e.insertion_local_search(s, g),
        lambda k, s, g, r: ig_insertion_search(k, s, g),
    ),
}


def same_search(instance, frame, kernels, form, start, seed):
    """The frame's result, sequence and stream state as the Python frame gives them."""
    compiled, written = FRAMES[frame]
    reference = np.roll(start, 3)
    ours, theirs = start.copy(), start.copy()
    stream, mirror = fsb.RandomStream(seed), fsb.RandomStream(seed)
    value = compiled(fsb.Evaluator(instance, form=form), ours, stream, reference)
    assert value == written(kernels, theirs, mirror, reference)
    np.testing.assert_array_equal(ours, theirs)
    assert stream.state == mirror.state
    assert value == fsb.evaluate(instance, ours) <= fsb.evaluate(instance, start)


class TestSearchFrames:
    @pytest.mark.parametrize("frame", FRAMES)
    @pytest.mark.parametrize("form", FORMS)
    def test_a_frame_is_its_visits_in_the_searchs_order(self, small, form, frame):
        brute = Brute(small)
        for seed, start in enumerate(permutations(small, 2, 10)):
            same_search(small, frame, brute, form, start, seed)

    @pytest.mark.parametrize("frame", FRAMES)
    def test_at_100_x_20(self, large, frame):
        # From a good start the searches end after a few rounds of visits.
        start, _ = fsb.Evaluator(large).multi_start_construction(0.35)
        same_search(large, frame, Brute(large), "fast", start, 11)

    def test_the_sequence_is_changed_where_it_lies(self):
        evaluator = fsb.Evaluator(fsb.Instance.benchmark(0))
        buffer = np.zeros(40, dtype=np.uint16)
        sequence = buffer[10:30]  # a contiguous view: the search writes the buffer
        sequence[:] = np.arange(20)[::-1]
        value = evaluator.random_order_insertion_search(sequence, fsb.RandomStream(1))
        assert evaluator.flowtime(buffer[10:30]) == value < fsb.evaluate(evaluator.instance, np.arange(20)[::-1])
        assert not buffer[:10].any() and not buffer[30:].any()


class TestThreads:
    def test_searches_in_threads_give_their_sequential_results(self, large):
        start, _ = fsb.Evaluator(large).multi_start_construction(0.35)

        def search(seed, evaluator=None):
            sequence = start.copy()
            value = (evaluator or fsb.Evaluator(large)).random_order_insertion_search(sequence, fsb.RandomStream(seed))
            return sequence.tolist(), value

        expected = [search(seed) for seed in range(6)]
        with ThreadPoolExecutor(3) as pool:
            assert list(pool.map(search, range(6))) == expected
            # One evaluator shared: a call either runs alone, with the same
            # result, or is refused while another thread's call runs.
            shared = fsb.Evaluator(large)
            futures = [pool.submit(search, seed, shared) for seed in range(6)]
            for seed, future in enumerate(futures):
                try:
                    assert future.result() == expected[seed]
                except RuntimeError as refused:
                    assert str(refused) == "this Evaluator is in use by another thread"


def greedy_in_python(times, first, weight):
    """The weighted look-ahead greedy as written: blocking rows, the position
    weights, the accumulator truncated after every machine, the first of
    equal indices."""
    n, m = times.shape

    def row_after(previous, p):
        # The blocking recurrence: a job leaves machine k when it is done
        # there and the one ahead of it has left machine k + 1.
        row, t = [], previous[0]
        for k in range(m):
            t += int(p[k])
            if k + 1 < m:
                t = max(t, previous[k + 1])
            row.append(t)
        return row

    previous = row_after([0] * m, times[first])
    sequence, left = [first], [j for j in range(n) if j != first]
    for q in range(1, n):
        weights = [m / ((q - 1) * (m - 1 - k) / (n - 2) + (k + 1)) for k in range(m)]
        chosen, best = None, float(NO_VALUE)
        for j in left:
            row = row_after(previous, times[j])
            accumulator = 0
            for k in range(m):
                accumulator = math.trunc(weights[k] * row[k] + accumulator)
            idle = float(sum(row[k] - int(times[j][k]) - previous[k] for k in range(m)))
            score = accumulator * weight + idle * (1.0 - weight)
            if score < best or chosen is None:
                chosen, best, chosen_row = j, min(score, best), row
        sequence.append(chosen)
        left.remove(chosen)
        previous = chosen_row
    return sequence


class TestConstructions:
    @pytest.mark.parametrize("form", FORMS)
    @pytest.mark.parametrize("benchmark, first, weight", [(0, 0, 0.35), (0, 13, 0.55), (5, 19, 0.0), (5, 2, 1.0)])
    def test_the_greedy_is_its_index_computed_in_python(self, form, benchmark, first, weight):
        instance = fsb.Instance.benchmark(benchmark)
        sequence, value = fsb.Evaluator(instance, form=form).greedy(first, weight)
        assert sequence.dtype == np.uint16
        assert sequence.tolist() == greedy_in_python(np.asarray(instance.times), first, weight)
        assert value == fsb.evaluate(instance, sequence)

    def test_the_greedy_at_100_x_20(self, large):
        sequence, value = fsb.Evaluator(large).greedy(41, 0.55)
        assert sequence.tolist() == greedy_in_python(np.asarray(large.times), 41, 0.55)
        assert value == fsb.evaluate(large, sequence)

    @pytest.mark.parametrize("benchmark", [0, 30])
    def test_the_multi_start_is_the_best_greedy_with_its_tail_reinserted(self, benchmark):
        # Up to 50 jobs the whole sequence but its first job is reinserted
        # (which can make it worse: the greedy's own counts too); up to 200
        # every job starts a greedy.
        instance = fsb.Instance.benchmark(benchmark)
        evaluator = fsb.Evaluator(instance)
        values = []
        for first in range(instance.jobs):
            greedy, greedy_value = evaluator.greedy(first, 0.55)
            sequence = greedy[:1]
            for job in greedy[1:]:
                position, value = evaluator.best_insertion(sequence, int(job))
                sequence = np.insert(sequence, position, job)
            values.append(min(greedy_value, value))
        sequence, value = evaluator.multi_start_construction(0.55)
        assert value == min(values) == fsb.evaluate(instance, sequence)
        assert sorted(sequence.tolist()) == list(range(instance.jobs))

    def test_the_random_greedy_draws_its_weights_from_the_stream(self):
        instance = fsb.Instance.benchmark(0)
        evaluator = fsb.Evaluator(instance)
        stream = fsb.RandomStream(5)
        sequence, value = evaluator.random_greedy(stream, first_job=7)
        assert int(sequence[0]) == 7 and value == fsb.evaluate(instance, sequence)
        # One draw per scored candidate: every open job at every position.
        mirror = fsb.RandomStream(5)
        for _ in range(sum(range(instance.jobs))):
            mirror.draw()
        assert stream.state == mirror.state
        again, _ = fsb.Evaluator(instance, form="plain").random_greedy(fsb.RandomStream(5), first_job=7)
        np.testing.assert_array_equal(again, sequence)
        default, default_value = evaluator.random_greedy(fsb.RandomStream(5))
        assert default_value == fsb.evaluate(instance, default)


class TestRandomStream:
    def test_the_draws_are_the_linear_congruential_generator(self):
        stream, state = fsb.RandomStream(2**32 - 1), 2**32 - 1
        for _ in range(1000):
            state = (state * 214013 + 2531011) % 2**32
            assert stream.draw() == (state >> 16) & 0x7FFF
        assert stream.state == state

    def test_uniform_draws_skip_exact_zero_and_one(self):
        # Seeds whose first draw is 0 and 32767.
        def first_draw(seed):
            return ((seed * 214013 + 2531011) % 2**32 >> 16) & 0x7FFF

        zero = next(s for s in range(0, 2**20, 7) if first_draw(s) == 0)
        top = next(s for s in range(0, 2**20, 7) if first_draw(s) == 32767)
        for seed in (zero, top):
            stream, mirror = fsb.RandomStream(seed), fsb.RandomStream(seed)
            mirror.draw()
            assert stream.uniform_draw() == mirror.draw() / 32767.0
        assert fsb.RandomStream(zero).uniform_draw(2.0, 4.0) == 2.0  # only 0.0 and 1.0 are redrawn

    @pytest.mark.parametrize("a, b", [(0.0, 0.0), (1.0, 1.0), (math.inf, 1.0), (0.0, math.nan)])
    def test_uniform_draws_that_could_never_return_are_refused(self, a, b):
        with pytest.raises(ValueError):
            fsb.RandomStream(1).uniform_draw(a, b)

    def test_the_acceptance(self):
        instance = fsb.Instance.benchmark(0)
        temperature = fsb.acceptance_temperature(instance, 0.2)
        assert temperature == np.asarray(instance.times).sum() / (10 * 20 * 5) * 0.2
        for seed in range(50):
            threshold = int(math.exp((1000 - 1003) / temperature) * 32767.0)
            expected = fsb.RandomStream(seed).draw() < threshold
            assert fsb.accepts(fsb.RandomStream(seed), 1000, 1003, temperature) == expected
        assert fsb.accepts(fsb.RandomStream(3), 1000, 1001, 0.0) is False
        assert fsb.accepts(fsb.RandomStream(3), 1000, 999, 0.0) is True


class TestArguments:
    @pytest.fixture
    def evaluator(self):
        return fsb.Evaluator(fsb.Instance([[2, 3], [4, 1], [1, 2], [3, 3]]))

    @pytest.mark.parametrize(
        "sequence, message",
        [
            ([1, 0, 2, 3], r"^sequence must be a numpy array of dtype uint16, not list \(np.asarray"),
            (np.array([1, 0, 2, 3]), r"^sequence must have dtype uint16, not int64$"),
            (np.array([1, 0, 2, 3], dtype=">u2"), r"^sequence must have dtype uint16, not >u2$"),
            (jobs([[1, 0], [2, 3]]), r"^sequence must have 1 dimension, not 2$"),
            (jobs([1, 0, 2]), r"^sequence must hold all 4 jobs, not 3$"),
            (jobs([1, 0, 2, 1]), r"^sequence holds job 1 twice$"),
            (jobs([1, 0, 2, 4]), r"^sequence holds 4, not a job of the instance \(jobs 0 to 3\)$"),
        ],
    )
    def test_a_sequence_that_is_not_a_uint16_permutation(self, evaluator, sequence, message):
        for kernel in (
            evaluator.flowtime,
            lambda s: evaluator.insertion_visit(s, 0),
            lambda s: evaluator.exchange_visit(s, 0),
            lambda s: evaluator.random_order_insertion_search(s, fsb.RandomStream(1)),
        ):
            with pytest.raises(ValueError, match=message):
                kernel(sequence)

    def test_a_failed_check_leaves_the_next_one_right(self, evaluator):
        with pytest.raises(ValueError):
            evaluator.flowtime(jobs([3, 2, 3, 0]))
        assert evaluator.flowtime(jobs([3, 2, 1, 0])) == fsb.evaluate(evaluator.instance, [3, 2, 1, 0])

    @pytest.mark.parametrize(
        "call, message",
        [
            (lambda e: e.partial_flowtime(jobs([2, 2])), r"^sequence holds job 2 twice$"),
            (lambda e: e.best_insertion(jobs([2, 0]), 0), r"^job 0 is in the sequence already$"),
            (lambda e: e.best_insertion(jobs([2, 0]), 4), r"^job 4 is not a job of the instance"),
            (lambda e: e.insertion_visit(jobs([0, 1, 2, 3]), 4), r"^position 4 is not one of 0 to 3$"),
            (lambda e: e.exchange_visit(jobs([0, 1, 2, 3]), 2**40), r"^position 1099511627776 is not one of 0 to 3$"),
            (lambda e: e.insertion_visit(jobs([0, 1, 2, 3]), 1, exclude=(0, 1, 2)), r"^exclude holds 3 positions"),
            (lambda e: e.insertion_visit(jobs([0, 1, 2, 3]), 1, exclude=(4,)), r"^excluded position 4 is not one"),
            (lambda e: e.exchange_visit(jobs([0, 1, 2, 3]), 1, known=np.zeros(3, bool)), r"^known must hold one flag"),
            (lambda e: e.exchange_visit(jobs([0, 1, 2, 3]), 1, known=np.zeros(4)), r"^known must have dtype uint8"),
            (lambda e: e.greedy(0, 1.5), r"^weight must be from 0 to 1, not 1.5$"),
            (lambda e: e.multi_start_construction(math.nan), r"^weight must be from 0 to 1, not nan$"),
            (lambda e: e.random_greedy(fsb.RandomStream(1), first_job=-1), r"^first_job -1 is not a job"),
            (lambda e: fsb.Evaluator(e.instance, form="quick"), r"^unknown evaluation form 'quick'"),
            (lambda e: fsb.RandomStream(2**32), r"^seed must be from 0 to 4294967295, not 4294967296$"),
            (lambda e: fsb.RandomStream(-1), r"^seed must be from 0 to 4294967295, not -1$"),
        ],
    )
    def test_bad_arguments(self, evaluator, call, message):
        with pytest.raises(ValueError, match=message):
            call(evaluator)

    def test_searches_need_the_sequence_writable_and_contiguous(self, evaluator):
        stream = fsb.RandomStream(1)
        strided = np.zeros(8, dtype=np.uint16)[::2]
        strided[:] = [3, 1, 0, 2]
        with pytest.raises(ValueError, match=r"^sequence is changed in place and must be C-contiguous"):
            evaluator.insertion_local_search(strided, stream)
        frozen = jobs([3, 1, 0, 2])
        frozen.flags.writeable = False
        with pytest.raises(ValueError, match=r"^sequence is changed in place and must be writable$"):
            evaluator.random_order_swap_search(frozen, stream)
        # Read, both are taken as they are.
        assert evaluator.flowtime(strided) == evaluator.flowtime(frozen) == fsb.evaluate(evaluator.instance, frozen)
        with pytest.raises(ValueError, match=r"^reference must not share memory with sequence"):
            sequence = jobs([3, 1, 0, 2])
            evaluator.referenced_swap_search(sequence, sequence)

    def test_a_single_job_has_no_move(self):
        evaluator = fsb.Evaluator(fsb.Instance([[2, 5, 1]]))
        alone = jobs([0])
        assert evaluator.insertion_visit(alone, 0) == evaluator.exchange_visit(alone, 0) == (-1, None)
        assert evaluator.insertion_visit(alone, 0, 9) == (-1, 9)

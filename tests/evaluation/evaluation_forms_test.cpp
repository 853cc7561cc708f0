// The fast evaluation forms against the plain ones: for random and for
// locally ordered sequences on an instance of every size, every candidate
// value below the bound is the same, and every other one stays not below it.
// Each form has its own cache, and both receive the same calls.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <tuple>
#include <vector>

#include "evaluation/departure_cache.hpp"
#include "evaluation/evaluation_form.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "evaluation/neighbour_evaluation.hpp"
#include "evaluation/trial_evaluation.hpp"
#include "instances/instance.hpp"
#include "instances/random_stream.hpp"

#include "support/instance_fixtures.hpp"

namespace fsb {
namespace {

using testing_support::fixture_instance;

// One instance of each of the 15 size groups.
constexpr int GROUP_REPRESENTATIVES[] = {0, 11, 22, 33, 44, 55, 66, 77, 88, 99, 101, 112, 123, 134, 145};

// The fast form under test: with its AVX2 lanes where the CPU has them, or
// without them, as a CPU without AVX2 runs it.
constexpr evaluation_form FAST_FORMS[] = {evaluation_form::fast, evaluation_form::fast_scalar};

// The caches of one instance: the plain form and the fast form under test.
// They live as long as the test, as a replication's cache does, so that the
// fast form's kept rows and lane layout meet every earlier write.
struct form_caches {
    form_caches(const instance& inst, evaluation_form fast_form)
        : plain(inst, evaluation_form::plain), fast(inst, fast_form) {}

    const instance& inst() const { return plain.inst(); }
    position_t jobs() const { return plain.inst().jobs(); }

    // The same prefix in both caches.
    void build(const job_t* seq, position_t k) {
        build_departure_prefix(plain, seq, k);
        build_departure_prefix(fast, seq, k);
    }

    departure_cache plain;
    departure_cache fast;
};

// The random and the ordered sequence of each instance: coupling is rare in
// the first and frequent in the second (jobs sorted by total time, a
// locally sensible order), so both paths of the fast form are exercised.
void random_sequence(position_t n, random_stream& rng, job_t* seq) {
    std::iota(seq, seq + n, 0);
    for (int i = n - 1; i > 0; --i) std::swap(seq[i], seq[rng.draw() % (i + 1)]);
}

void ordered_sequence(const instance& inst, job_t* seq) {
    const int n = inst.jobs();
    std::iota(seq, seq + n, 0);
    const int m = inst.machines();
    auto total = [&](job_t j) {
        int t = 0;
        for (int k = 0; k < m; ++k) t += inst.time(j, k);
        return t;
    };
    std::stable_sort(seq, seq + n, [&](job_t a, job_t b) { return total(a) < total(b); });
}

// The fast result agrees with the exact value under bound: the same below it,
// not below it otherwise. Checks three bounds: none, just above and at exact.
template <typename F>
void expect_agrees(flowtime_t exact, F&& fast_with_bound, const char* what, int id, int a, int b) {
    for (flowtime_t bound : {NO_VALUE, exact + 1, exact, exact - 1 - exact / 1000}) {
        const flowtime_t fast = fast_with_bound(bound);
        if (exact < bound) {
            ASSERT_EQ(fast, exact) << what << " instance " << id << " at " << a << "," << b << " bound " << bound;
        } else {
            ASSERT_GE(fast, bound) << what << " instance " << id << " at " << a << "," << b << " bound " << bound;
        }
    }
}

class EvaluationForms : public ::testing::TestWithParam<std::tuple<int, evaluation_form>> {
protected:
    void SetUp() override {
        inst_.emplace(instance::benchmark(instance_id()));
        caches_.emplace(*inst_, std::get<1>(GetParam()));
        rng_.emplace(static_cast<std::uint32_t>(1000 + instance_id()));
    }
    // Enough candidates to cross every coupling path, few enough for the
    // sanitizer build.
    int instance_id() const { return std::get<0>(GetParam()); }
    int n() const { return inst_->jobs(); }
    int stride() const { return n() > 100 ? n() / 40 : 1; }
    form_caches& caches() { return *caches_; }
    random_stream& rng() { return *rng_; }
    void next_sequence(int round, job_t* seq) {
        round % 2 == 0 ? random_sequence(n(), rng(), seq) : ordered_sequence(*inst_, seq);
    }

private:
    std::optional<instance> inst_;
    std::optional<form_caches> caches_;
    std::optional<random_stream> rng_;
};

TEST_P(EvaluationForms, WholeSequencesAndPositions) {
    form_caches& c = caches();
    std::vector<job_t> seq(n());
    for (int round = 0; round < 4; ++round) {
        next_sequence(round, seq.data());
        const flowtime_t plain = total_flowtime(c.plain, seq.data());
        EXPECT_EQ(total_flowtime(c.fast, seq.data()), plain);
        c.build(seq.data(), n());
        for (int position = 0; position <= n(); position += stride()) {
            for (int length : {position, n()}) {
                ASSERT_EQ(flowtime_from_position(c.fast, seq.data(), length, position),
                          flowtime_from_position(c.plain, seq.data(), length, position))
                    << "position " << position << " length " << length;
            }
        }
    }
}

TEST_P(EvaluationForms, InsertionTrials) {
    form_caches& c = caches();
    std::vector<job_t> seq(n());
    std::vector<job_t> partial(n());
    for (int count : {1, 2, 7, 16}) {
        for (int round = 0; round < 2; ++round) {
            next_sequence(round, seq.data());
            // The block is taken from a random place, as the block move does.
            const int length = n() - count;
            const int start = rng().draw() % length;
            job_t block[16];
            std::copy(seq.begin() + start, seq.begin() + start + count, block);
            std::copy(seq.begin(), seq.begin() + start, partial.begin());
            std::copy(seq.begin() + start + count, seq.end(), partial.begin() + start);
            c.build(partial.data(), length);
            for (int position = 0; position <= length;
                 position += (position < 3 || position > length - 3) ? 1 : stride()) {
                const flowtime_t exact =
                    insertion_flowtime(c.plain, partial.data(), length, block, count, position, NO_VALUE);
                expect_agrees(
                    exact,
                    [&](flowtime_t bound) {
                        return insertion_flowtime(c.fast, partial.data(), length, block, count, position, bound);
                    },
                    "insertion", instance_id(), count, position);
            }
        }
    }
}

TEST_P(EvaluationForms, ExchangeTrialsAndNeighbours) {
    form_caches& c = caches();
    const int n = this->n();
    std::vector<job_t> seq(n);
    for (int round = 0; round < 2; ++round) {
        next_sequence(round, seq.data());
        for (int trial = 0; trial < 60; ++trial) {
            // Neighbouring, near and far pairs, and the ends of the sequence.
            int a = rng().draw() % n;
            int b = trial % 3 == 0 ? a + 1 : trial % 3 == 1 ? a + 1 + rng().draw() % 5 : rng().draw() % n;
            if (trial < 4) {
                a = trial < 2 ? 0 : n - 1;
                b = trial % 2 == 0 ? n / 2 : (a == 0 ? n - 1 : 0);
            }
            if (b >= n) b = n - 1;
            if (a == b) continue;
            const flowtime_t exact = exchanged_jobs_flowtime(c.plain, seq.data(), a, b, NO_VALUE);
            c.build(seq.data(), n);
            ASSERT_EQ(exchange_flowtime(c.plain, seq.data(), n, a, b, NO_VALUE), exact);
            expect_agrees(
                exact, [&](flowtime_t bound) { return exchange_flowtime(c.fast, seq.data(), n, a, b, bound); },
                "exchange", instance_id(), a, b);
            prepare_exchanges(c.fast, seq.data());
            expect_agrees(
                exact, [&](flowtime_t bound) { return exchanged_jobs_flowtime(c.fast, seq.data(), a, b, bound); },
                "exchanged jobs", instance_id(), a, b);
        }
    }
}

// The whole scan of one job's exchanges, fast against plain, for both
// scans (over the stored prefix and over the prepared sequence): the same
// position and value. The bounds are none, just above, at and below the
// best exchange, and the median of all of them, so that the running best
// falls several times during a scan and the lane filter sees bounds it can
// and cannot reject against. With every_value, the bounds are instead every
// candidate's own value and one above it: each candidate meets a bound that
// its lower bound reaches exactly once it is coupled.
void expect_same_exchange_scans(form_caches& c, const job_t* seq, int p, const char* what, bool every_value = false) {
    const int n = c.jobs();
    std::vector<flowtime_t> values;
    std::vector<flowtime_t> value_at(static_cast<std::size_t>(n), NO_VALUE);
    for (int i = 0; i < n; ++i)
        if (i != p)
            values.push_back(value_at[static_cast<std::size_t>(i)] =
                                 exchanged_jobs_flowtime(c.plain, seq, p, i, NO_VALUE));
    if (values.empty()) return;
    std::sort(values.begin(), values.end());
    const flowtime_t low = values.front();
    std::vector<flowtime_t> bounds = {NO_VALUE, low + 1, low, low - 1, values[values.size() / 2]};
    if (every_value) {
        bounds.clear();
        for (flowtime_t value : values) {
            bounds.push_back(value);
            bounds.push_back(value + 1);
        }
    }
    for (flowtime_t bound : bounds) {
        c.build(seq, n);
        const scan_choice plain = prefix_exchange_scan(c.plain, seq, n, p, bound);
        const scan_choice fast = prefix_exchange_scan(c.fast, seq, n, p, bound);
        ASSERT_EQ(fast.position, plain.position) << what << " p " << p << " bound " << bound;
        ASSERT_EQ(fast.flowtime, plain.flowtime) << what << " p " << p << " bound " << bound;
        // Positions known to be no better than the bound (two in three of
        // them, so that batches are whole, partly and not known) are left
        // out, and the choice stays.
        std::vector<std::uint8_t> known(static_cast<std::size_t>(n), 0);
        for (int i = 0, k = 0; i < n; ++i)
            if (i != p && value_at[static_cast<std::size_t>(i)] >= bound && k++ % 3 != 1)
                known[static_cast<std::size_t>(i)] = 1;
        for (departure_cache* cache : {&c.plain, &c.fast}) {
            const scan_choice left_out = prefix_exchange_scan(*cache, seq, n, p, bound, known.data());
            ASSERT_EQ(left_out.position, plain.position) << what << " p " << p << " bound " << bound << " known";
            ASSERT_EQ(left_out.flowtime, plain.flowtime) << what << " p " << p << " bound " << bound << " known";
        }
        const scan_choice plain_jobs = prepared_exchange_scan(c.plain, seq, p, bound);
        prepare_exchanges(c.fast, seq);
        const scan_choice fast_jobs = prepared_exchange_scan(c.fast, seq, p, bound);
        ASSERT_EQ(plain_jobs.position, plain.position) << what << " p " << p << " bound " << bound;
        ASSERT_EQ(plain_jobs.flowtime, plain.flowtime) << what << " p " << p << " bound " << bound;
        ASSERT_EQ(fast_jobs.position, plain.position) << what << " p " << p << " bound " << bound;
        ASSERT_EQ(fast_jobs.flowtime, plain.flowtime) << what << " p " << p << " bound " << bound;
    }
}

// The same for the insertion scans: block into partial (whose rows both
// caches must hold) at every position but the skipped ones, and the moves
// of the job at from of seq, fast against plain. The bounds come from the
// exact values of the scanned positions.
void expect_same_insertion_scans(form_caches& c, const job_t* partial, int length, const job_t* block, int count,
                                 int skip, int also_skip, const char* what) {
    std::vector<flowtime_t> values;
    for (int i = 0; i <= length; ++i)
        if (i != skip && i != also_skip)
            values.push_back(insertion_flowtime(c.plain, partial, length, block, count, i, NO_VALUE));
    if (values.empty()) return;
    std::sort(values.begin(), values.end());
    const flowtime_t low = values.front();
    for (flowtime_t bound : {NO_VALUE, low + 1, low, low - 1, values[values.size() / 2]}) {
        const scan_choice plain = prefix_insertion_scan(c.plain, partial, length, block, count, skip, also_skip, bound);
        const scan_choice fast = prefix_insertion_scan(c.fast, partial, length, block, count, skip, also_skip, bound);
        ASSERT_EQ(fast.position, plain.position)
            << what << " block of " << count << " skip " << skip << " bound " << bound;
        ASSERT_EQ(fast.flowtime, plain.flowtime)
            << what << " block of " << count << " skip " << skip << " bound " << bound;
    }
}

void expect_same_move_scans(form_caches& c, const job_t* seq, int from, const char* what) {
    const int n = c.jobs();
    std::vector<flowtime_t> values;
    for (int i = 0; i < n; ++i)
        if (i != from && i != from - 1) values.push_back(moved_job_flowtime(c.plain, seq, from, i, NO_VALUE));
    if (values.empty()) return;
    std::sort(values.begin(), values.end());
    const flowtime_t low = values.front();
    for (flowtime_t bound : {NO_VALUE, low + 1, low, low - 1, values[values.size() / 2]}) {
        const scan_choice plain = prepared_insertion_scan(c.plain, seq, from, from, from - 1, bound);
        prepare_moves(c.fast, seq, from);
        const scan_choice fast = prepared_insertion_scan(c.fast, seq, from, from, from - 1, bound);
        ASSERT_EQ(fast.position, plain.position) << what << " from " << from << " bound " << bound;
        ASSERT_EQ(fast.flowtime, plain.flowtime) << what << " from " << from << " bound " << bound;
    }
}

// Blocks of 1, 2 and 7 jobs taken out of the sequence, inserted with no
// skipped position, with the place they came from skipped, and with it and
// the one before skipped; and the moves of single jobs.
void expect_same_insertion_scans_of(form_caches& c, random_stream& rng, const job_t* seq, const char* what) {
    const int n = c.jobs();
    std::vector<job_t> partial(n);
    for (int count : {1, 2, 7}) {
        if (count >= n) continue;
        const int length = n - count;
        const int start = rng.draw() % length;
        job_t block[7];
        std::copy(seq + start, seq + start + count, block);
        std::copy(seq, seq + start, partial.begin());
        std::copy(seq + start + count, seq + n, partial.begin() + start);
        c.build(partial.data(), length);
        expect_same_insertion_scans(c, partial.data(), length, block, count, -1, -1, what);
        expect_same_insertion_scans(c, partial.data(), length, block, count, start, -1, what);
        expect_same_insertion_scans(c, partial.data(), length, block, count, start, start - 1, what);
        if (::testing::Test::HasFatalFailure()) return;
    }
    for (int from : {0, 1, n / 2, n - 2, n - 1, rng.draw() % n}) {
        if (from < 0 || from >= n) continue;
        expect_same_move_scans(c, seq, from, what);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST_P(EvaluationForms, InsertionScans) {
    std::vector<job_t> seq(n());
    for (int round = 0; round < 2; ++round) {
        next_sequence(round, seq.data());
        expect_same_insertion_scans_of(caches(), rng(), seq.data(), round == 0 ? "random" : "ordered");
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST_P(EvaluationForms, ExchangeScans) {
    const int n = this->n();
    std::vector<job_t> seq(n);
    for (int round = 0; round < 2; ++round) {
        next_sequence(round, seq.data());
        // The ends, their neighbours, the middle and a few random positions.
        for (int p : {0, 1, n / 2, n - 2, n - 1, rng().draw() % n, rng().draw() % n}) {
            expect_same_exchange_scans(caches(), seq.data(), p, round == 0 ? "random" : "ordered");
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// Every candidate's value as the bound, from positions whose exchanges lie
// on both sides, near the ends (the filter's rows behind the second position
// run into the end of the sequence) and next to each other.
TEST(EvaluationFormsScans, ExchangeScansAtEveryCandidatesValue) {
    for (evaluation_form form : FAST_FORMS) {
        for (int id : {0, 44, 80}) {
            const instance inst = instance::benchmark(id);
            form_caches c(inst, form);
            random_stream rng(static_cast<std::uint32_t>(2000 + id));
            const int n = inst.jobs();
            std::vector<job_t> seq(n);
            for (int round = 0; round < 2; ++round) {
                round == 0 ? random_sequence(n, rng, seq.data()) : ordered_sequence(inst, seq.data());
                for (int p : {0, 1, n / 2, n - 2, n - 1}) {
                    expect_same_exchange_scans(c, seq.data(), p, round == 0 ? "random" : "ordered", true);
                    if (::testing::Test::HasFatalFailure()) return;
                }
            }
        }
    }
}

TEST_P(EvaluationForms, MovedJobNeighbours) {
    form_caches& c = caches();
    const int n = this->n();
    std::vector<job_t> seq(n);
    for (int round = 0; round < 2; ++round) {
        next_sequence(round, seq.data());
        for (int trial = 0; trial < 60; ++trial) {
            const int from = trial < 2 ? (trial == 0 ? 0 : n - 1) : rng().draw() % n;
            int to = trial % 3 == 0 ? from - 1 : trial % 3 == 1 ? from + 1 + rng().draw() % 5 : rng().draw() % n;
            if (to < 0) to = n - 1;
            if (to >= n) to = 0;
            if (to == from) continue;
            const flowtime_t exact = moved_job_flowtime(c.plain, seq.data(), from, to, NO_VALUE);
            prepare_moves(c.fast, seq.data(), from);
            expect_agrees(
                exact, [&](flowtime_t bound) { return moved_job_flowtime(c.fast, seq.data(), from, to, bound); },
                "moved job", instance_id(), from, to);
        }
    }
}

TEST_P(EvaluationForms, WalkReevaluatesFromTheFirstChange) {
    form_caches& c = caches();
    const int n = this->n();
    std::vector<job_t> seq(n);
    random_sequence(n, rng(), seq.data());
    prepare_exchanges(c.fast, seq.data());
    for (int step = 0; step < 30; ++step) {
        const int a = rng().draw() % n;
        const int b = a + rng().draw() % (n - a);
        std::swap(seq[a], seq[b]);
        const flowtime_t exact = reprepare_from(c.plain, seq.data(), a);
        ASSERT_EQ(reprepare_from(c.fast, seq.data(), a), exact) << "step " << step;
        ASSERT_EQ(exact, total_flowtime(c.plain, seq.data()));
    }
}

// The scans' lane layout follows the prefix rows when they are rewritten
// only from a position on (the relinking walk's refresh, the moves of one
// position prepared over the rows kept from another's), and when a longer
// and then a shorter prefix is built.
TEST_P(EvaluationForms, ScansAfterPartialRefreshes) {
    form_caches& c = caches();
    const int n = this->n();
    std::vector<job_t> seq(n);
    random_sequence(n, rng(), seq.data());
    prepare_exchanges(c.fast, seq.data());
    prepared_exchange_scan(c.fast, seq.data(), 0, NO_VALUE);
    for (int step = 0; step < 6; ++step) {
        const int a = rng().draw() % n;
        const int b = a + rng().draw() % (n - a);
        std::swap(seq[a], seq[b]);
        reprepare_from(c.fast, seq.data(), a);
        const int p = rng().draw() % n;
        const scan_choice plain = prepared_exchange_scan(c.plain, seq.data(), p, NO_VALUE);
        const scan_choice fast = prepared_exchange_scan(c.fast, seq.data(), p, NO_VALUE);
        ASSERT_EQ(fast.position, plain.position) << "step " << step;
        ASSERT_EQ(fast.flowtime, plain.flowtime) << "step " << step;
        if (n < 3) continue;
        // A shorter prefix of the same sequence: its scan sees only its rows.
        c.build(seq.data(), n - 1);
        const job_t last = seq[n - 1];
        const scan_choice plain_short = prefix_insertion_scan(c.plain, seq.data(), n - 1, &last, 1, -1, -1, NO_VALUE);
        const scan_choice fast_short = prefix_insertion_scan(c.fast, seq.data(), n - 1, &last, 1, -1, -1, NO_VALUE);
        ASSERT_EQ(fast_short.position, plain_short.position) << "step " << step;
        ASSERT_EQ(fast_short.flowtime, plain_short.flowtime) << "step " << step;
        // The moves of one position over the rows kept from another's.
        const int f = rng().draw() % n;
        const int from = rng().draw() % n;
        const scan_choice plain_moves = prepared_insertion_scan(c.plain, seq.data(), from, from, from - 1, NO_VALUE);
        prepare_moves(c.fast, seq.data(), f);
        prepare_moves(c.fast, seq.data(), from, std::min(f, from));
        const scan_choice fast_moves = prepared_insertion_scan(c.fast, seq.data(), from, from, from - 1, NO_VALUE);
        ASSERT_EQ(fast_moves.position, plain_moves.position) << "step " << step;
        ASSERT_EQ(fast_moves.flowtime, plain_moves.flowtime) << "step " << step;
        prepare_exchanges(c.fast, seq.data());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryInstanceSize, EvaluationForms,
                         ::testing::Combine(::testing::ValuesIn(GROUP_REPRESENTATIVES),
                                            ::testing::ValuesIn(FAST_FORMS)));

// Scans on short sequences (fewer candidates than lanes, one lane batch
// cut by the scanned position, blocks nearly as long as the sequence) and
// on identical jobs (every exchange has the
// value of the sequence itself, so no bound below it rejects anything and
// one at it rejects everything).
TEST(EvaluationFormsScans, ShortSequencesAndIdenticalJobs) {
    for (evaluation_form form : FAST_FORMS) {
        for (int identical = 0; identical < 2; ++identical) {
            for (int n : {2, 3, 8, 9, 17}) {
                const int m = 3 + n % 3;
                random_stream rng(static_cast<std::uint32_t>(n));
                std::vector<int> times(static_cast<std::size_t>(n) * m);
                for (int i = 0; i < n * m; ++i) times[i] = identical ? 1 + i % m : 1 + rng.draw() % 99;
                const instance inst = fixture_instance(n, m, times);
                form_caches c(inst, form);
                std::vector<job_t> seq(n);
                std::iota(seq.begin(), seq.end(), 0);
                for (int p = 0; p < n; ++p) {
                    expect_same_exchange_scans(c, seq.data(), p, identical ? "identical" : "short");
                    if (::testing::Test::HasFatalFailure()) return;
                }
                expect_same_insertion_scans_of(c, rng, seq.data(), identical ? "identical" : "short");
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

// Large times: on 200 x 10 the filters' lower bounds minus the running best
// still fit in 32 bits, just (twice 200 times the departure bound plus the
// flowtime bound is 93 % of 2^31), on 220 x 10 they no longer do and the
// filters test them in 64 bits. Both give the plain form's choices.
TEST(EvaluationFormsScans, LargeTimesOnBothSidesOfThe32BitBounds) {
    for (evaluation_form form : FAST_FORMS) {
        for (int n : {200, 220}) {
            const int m = 10;
            random_stream rng(static_cast<std::uint32_t>(n));
            std::vector<int> times(static_cast<std::size_t>(n) * m);
            for (int& t : times) t = 1990 + static_cast<int>(rng.draw() % 21);
            const instance inst = fixture_instance(n, m, times);
            form_caches c(inst, form);
            std::vector<job_t> seq(n);
            for (int round = 0; round < 2; ++round) {
                round == 0 ? random_sequence(n, rng, seq.data()) : ordered_sequence(inst, seq.data());
                for (int p : {0, n / 2, n - 1, rng.draw() % n}) {
                    expect_same_exchange_scans(c, seq.data(), p, "large times");
                    if (::testing::Test::HasFatalFailure()) return;
                }
                expect_same_insertion_scans_of(c, rng, seq.data(), "large times");
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

// Identical jobs couple at once: every trial row differs from its reference
// row by one constant from the first shared row on.
TEST(EvaluationFormsCoupling, IdenticalJobsCoupleAtOnce) {
    std::vector<int> times(30 * 4);
    for (int i = 0; i < 30 * 4; ++i) times[i] = 1 + i % 4;
    const instance inst = fixture_instance(30, 4, times);
    form_caches c(inst, evaluation_form::fast);
    std::vector<job_t> partial(29);
    std::iota(partial.begin(), partial.end(), 0);
    c.build(partial.data(), 29);
    const job_t block[] = {29};
    for (int position = 0; position <= 29; ++position) {
        const flowtime_t plain = insertion_flowtime(c.plain, partial.data(), 29, block, 1, position, NO_VALUE);
        EXPECT_EQ(insertion_flowtime(c.fast, partial.data(), 29, block, 1, position, NO_VALUE), plain);
    }
}

}  // namespace
}  // namespace fsb

// The fast evaluation forms against the plain ones: for random and for
// locally ordered sequences on an instance of every size, every candidate
// value below the bound is the same, and every other one stays not below it.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <tuple>
#include <vector>

#include "evaluation/evaluation_form.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "evaluation/neighbour_evaluation.hpp"
#include "evaluation/trial_evaluation.hpp"
#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"

namespace fsb {
namespace {

// One instance of each of the 15 size groups.
constexpr int GROUP_REPRESENTATIVES[] = {0, 11, 22, 33, 44, 55, 66, 77, 88, 99, 101, 112, 123, 134, 145};

// The fast form under test: with its AVX2 lanes where the CPU has them, or
// without them, as a CPU without AVX2 runs it. Set by each test.
evaluation_form fast_form = evaluation_form::fast;
constexpr evaluation_form FAST_FORMS[] = {evaluation_form::fast, evaluation_form::fast_scalar};

template <typename F>
auto in_form(evaluation_form form, F&& evaluate) {
    const evaluation_form saved = active_evaluation_form;
    active_evaluation_form = form;
    const auto value = evaluate();
    active_evaluation_form = saved;
    return value;
}

// The random and the ordered sequence of each instance: coupling is rare in
// the first and frequent in the second (jobs sorted by total time, a
// locally sensible order), so both paths of the fast form are exercised.
void random_sequence(job_t* seq) {
    std::iota(seq, seq + job_count, 0);
    for (int i = job_count - 1; i > 0; --i) std::swap(seq[i], seq[rand() % (i + 1)]);
}

void ordered_sequence(job_t* seq) {
    std::iota(seq, seq + job_count, 0);
    const int m = machine_count;
    auto total = [m](job_t j) {
        int t = 0;
        for (int k = 0; k < m; ++k) t += proc_time[j * m + k];
        return t;
    };
    std::stable_sort(seq, seq + job_count, [&](job_t a, job_t b) { return total(a) < total(b); });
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
        fast_form = std::get<1>(GetParam());
        load_instance(instance());
        srand(static_cast<std::uint32_t>(1000 + instance()));
    }
    // Enough candidates to cross every coupling path, few enough for the
    // sanitizer build.
    int instance() const { return std::get<0>(GetParam()); }
    int stride() const { return job_count > 100 ? job_count / 40 : 1; }
};

TEST_P(EvaluationForms, WholeSequencesAndPositions) {
    const int n = job_count;
    sequence seq;
    for (int round = 0; round < 4; ++round) {
        round % 2 == 0 ? random_sequence(seq) : ordered_sequence(seq);
        const flowtime_t plain = in_form(evaluation_form::plain, [&] { return total_flowtime(seq); });
        EXPECT_EQ(in_form(fast_form, [&] { return total_flowtime(seq); }), plain);
        build_departure_prefix(seq, n);
        for (int position = 0; position <= n; position += stride()) {
            for (int length : {position, n}) {
                auto from = [&] {
                    return flowtime_from_position(seq, static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(position));
                };
                ASSERT_EQ(in_form(fast_form, from), in_form(evaluation_form::plain, from))
                    << "position " << position << " length " << length;
            }
        }
    }
}

TEST_P(EvaluationForms, InsertionTrials) {
    const int n = job_count;
    sequence seq;
    for (int count : {1, 2, 7, 16}) {
        for (int round = 0; round < 2; ++round) {
            round == 0 ? random_sequence(seq) : ordered_sequence(seq);
            // The block is taken from a random place, as the block move does.
            const int length = n - count;
            const int start = rand() % length;
            job_t block[16];
            sequence partial;
            std::copy(seq + start, seq + start + count, block);
            std::copy(seq, seq + start, partial);
            std::copy(seq + start + count, seq + n, partial + start);
            build_departure_prefix(partial, length);
            for (int position = 0; position <= length; position += (position < 3 || position > length - 3) ? 1 : stride()) {
                const flowtime_t exact = in_form(evaluation_form::plain, [&] {
                    return insertion_flowtime(partial, length, block, count, position, NO_VALUE);
                });
                expect_agrees(exact, [&](flowtime_t bound) {
                    return in_form(fast_form, [&] { return insertion_flowtime(partial, length, block, count, position, bound); });
                }, "insertion", instance(), count, position);
            }
        }
    }
}

TEST_P(EvaluationForms, ExchangeTrialsAndNeighbours) {
    const int n = job_count;
    sequence seq;
    for (int round = 0; round < 2; ++round) {
        round == 0 ? random_sequence(seq) : ordered_sequence(seq);
        for (int trial = 0; trial < 60; ++trial) {
            // Neighbouring, near and far pairs, and the ends of the sequence.
            int a = rand() % n;
            int b = trial % 3 == 0 ? a + 1 : trial % 3 == 1 ? a + 1 + rand() % 5 : rand() % n;
            if (trial < 4) {
                a = trial < 2 ? 0 : n - 1;
                b = trial % 2 == 0 ? n / 2 : (a == 0 ? n - 1 : 0);
            }
            if (b >= n) b = n - 1;
            if (a == b) continue;
            const flowtime_t exact = in_form(evaluation_form::plain, [&] { return exchanged_jobs_flowtime(seq, a, b, NO_VALUE); });
            build_departure_prefix(seq, n);
            ASSERT_EQ(in_form(evaluation_form::plain, [&] { return exchange_flowtime(seq, n, a, b, NO_VALUE); }), exact);
            expect_agrees(exact, [&](flowtime_t bound) {
                return in_form(fast_form, [&] { return exchange_flowtime(seq, n, a, b, bound); });
            }, "exchange", instance(), a, b);
            in_form(fast_form, [&] { prepare_exchanges(seq); return 0; });
            expect_agrees(exact, [&](flowtime_t bound) {
                return in_form(fast_form, [&] { return exchanged_jobs_flowtime(seq, a, b, bound); });
            }, "exchanged jobs", instance(), a, b);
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
void expect_same_exchange_scans(const job_t* seq, int p, const char* what, bool every_value = false) {
    const int n = job_count;
    std::vector<flowtime_t> values;
    for (int i = 0; i < n; ++i)
        if (i != p) values.push_back(in_form(evaluation_form::plain, [&] { return exchanged_jobs_flowtime(seq, p, i, NO_VALUE); }));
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
        build_departure_prefix(seq, n);
        const scan_choice plain = in_form(evaluation_form::plain, [&] { return best_exchange(seq, n, p, bound); });
        const scan_choice fast = in_form(fast_form, [&] { return best_exchange(seq, n, p, bound); });
        ASSERT_EQ(fast.position, plain.position) << what << " p " << p << " bound " << bound;
        ASSERT_EQ(fast.flowtime, plain.flowtime) << what << " p " << p << " bound " << bound;
        const scan_choice plain_jobs = in_form(evaluation_form::plain, [&] { return best_exchanged_jobs(seq, p, bound); });
        in_form(fast_form, [&] { prepare_exchanges(seq); return 0; });
        const scan_choice fast_jobs = in_form(fast_form, [&] { return best_exchanged_jobs(seq, p, bound); });
        ASSERT_EQ(plain_jobs.position, plain.position) << what << " p " << p << " bound " << bound;
        ASSERT_EQ(plain_jobs.flowtime, plain.flowtime) << what << " p " << p << " bound " << bound;
        ASSERT_EQ(fast_jobs.position, plain.position) << what << " p " << p << " bound " << bound;
        ASSERT_EQ(fast_jobs.flowtime, plain.flowtime) << what << " p " << p << " bound " << bound;
    }
}

// The same for the insertion scans: block into partial (whose rows the
// prefix must hold) at every position but the skipped ones, and the moves
// of the job at from of seq, fast against plain. The bounds come from the
// exact values of the scanned positions.
void expect_same_insertion_scans(const job_t* partial, int length, const job_t* block, int count, int skip,
                                 int also_skip, const char* what) {
    std::vector<flowtime_t> values;
    for (int i = 0; i <= length; ++i)
        if (i != skip && i != also_skip)
            values.push_back(in_form(evaluation_form::plain, [&] { return insertion_flowtime(partial, length, block, count, i, NO_VALUE); }));
    if (values.empty()) return;
    std::sort(values.begin(), values.end());
    const flowtime_t low = values.front();
    for (flowtime_t bound : {NO_VALUE, low + 1, low, low - 1, values[values.size() / 2]}) {
        const scan_choice plain = in_form(evaluation_form::plain, [&] { return best_insertion(partial, length, block, count, skip, also_skip, bound); });
        const scan_choice fast = in_form(fast_form, [&] { return best_insertion(partial, length, block, count, skip, also_skip, bound); });
        ASSERT_EQ(fast.position, plain.position) << what << " block of " << count << " skip " << skip << " bound " << bound;
        ASSERT_EQ(fast.flowtime, plain.flowtime) << what << " block of " << count << " skip " << skip << " bound " << bound;
    }
}

void expect_same_move_scans(const job_t* seq, int from, const char* what) {
    const int n = job_count;
    std::vector<flowtime_t> values;
    for (int i = 0; i < n; ++i)
        if (i != from && i != from - 1)
            values.push_back(in_form(evaluation_form::plain, [&] { return moved_job_flowtime(seq, from, i, NO_VALUE); }));
    if (values.empty()) return;
    std::sort(values.begin(), values.end());
    const flowtime_t low = values.front();
    for (flowtime_t bound : {NO_VALUE, low + 1, low, low - 1, values[values.size() / 2]}) {
        const scan_choice plain = in_form(evaluation_form::plain, [&] { return best_moved_job(seq, from, from, from - 1, bound); });
        in_form(fast_form, [&] { prepare_moves(seq, from); return 0; });
        const scan_choice fast = in_form(fast_form, [&] { return best_moved_job(seq, from, from, from - 1, bound); });
        ASSERT_EQ(fast.position, plain.position) << what << " from " << from << " bound " << bound;
        ASSERT_EQ(fast.flowtime, plain.flowtime) << what << " from " << from << " bound " << bound;
    }
}

// Blocks of 1, 2 and 7 jobs taken out of the sequence, inserted with no
// skipped position, with the place they came from skipped, and with it and
// the one before skipped; and the moves of single jobs.
void expect_same_insertion_scans_of(const job_t* seq, const char* what) {
    const int n = job_count;
    for (int count : {1, 2, 7}) {
        if (count >= n) continue;
        const int length = n - count;
        const int start = rand() % length;
        job_t block[7];
        sequence partial;
        std::copy(seq + start, seq + start + count, block);
        std::copy(seq, seq + start, partial);
        std::copy(seq + start + count, seq + n, partial + start);
        build_departure_prefix(partial, length);
        expect_same_insertion_scans(partial, length, block, count, -1, -1, what);
        expect_same_insertion_scans(partial, length, block, count, start, -1, what);
        expect_same_insertion_scans(partial, length, block, count, start, start - 1, what);
        if (::testing::Test::HasFatalFailure()) return;
    }
    for (int from : {0, 1, n / 2, n - 2, n - 1, rand() % n}) {
        if (from < 0 || from >= n) continue;
        expect_same_move_scans(seq, from, what);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST_P(EvaluationForms, InsertionScans) {
    sequence seq;
    for (int round = 0; round < 2; ++round) {
        round == 0 ? random_sequence(seq) : ordered_sequence(seq);
        expect_same_insertion_scans_of(seq, round == 0 ? "random" : "ordered");
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST_P(EvaluationForms, ExchangeScans) {
    const int n = job_count;
    sequence seq;
    for (int round = 0; round < 2; ++round) {
        round == 0 ? random_sequence(seq) : ordered_sequence(seq);
        // The ends, their neighbours, the middle and a few random positions.
        for (int p : {0, 1, n / 2, n - 2, n - 1, rand() % n, rand() % n}) {
            expect_same_exchange_scans(seq, p, round == 0 ? "random" : "ordered");
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// Every candidate's value as the bound, from positions whose exchanges lie
// on both sides, near the ends (the filter's rows behind the second position
// run into the end of the sequence) and next to each other.
TEST(EvaluationFormsScans, ExchangeScansAtEveryCandidatesValue) {
    for (evaluation_form form : FAST_FORMS) {
        fast_form = form;
        for (int id : {0, 44, 80}) {
            load_instance(id);
            srand(static_cast<std::uint32_t>(2000 + id));
            const int n = job_count;
            sequence seq;
            for (int round = 0; round < 2; ++round) {
                round == 0 ? random_sequence(seq) : ordered_sequence(seq);
                for (int p : {0, 1, n / 2, n - 2, n - 1}) {
                    expect_same_exchange_scans(seq, p, round == 0 ? "random" : "ordered", true);
                    if (::testing::Test::HasFatalFailure()) return;
                }
            }
        }
    }
}

TEST_P(EvaluationForms, MovedJobNeighbours) {
    const int n = job_count;
    sequence seq;
    for (int round = 0; round < 2; ++round) {
        round == 0 ? random_sequence(seq) : ordered_sequence(seq);
        for (int trial = 0; trial < 60; ++trial) {
            const int from = trial < 2 ? (trial == 0 ? 0 : n - 1) : rand() % n;
            int to = trial % 3 == 0 ? from - 1 : trial % 3 == 1 ? from + 1 + rand() % 5 : rand() % n;
            if (to < 0) to = n - 1;
            if (to >= n) to = 0;
            if (to == from) continue;
            const flowtime_t exact = in_form(evaluation_form::plain, [&] { return moved_job_flowtime(seq, from, to, NO_VALUE); });
            in_form(fast_form, [&] { prepare_moves(seq, from); return 0; });
            expect_agrees(exact, [&](flowtime_t bound) {
                return in_form(fast_form, [&] { return moved_job_flowtime(seq, from, to, bound); });
            }, "moved job", instance(), from, to);
        }
    }
}

TEST_P(EvaluationForms, WalkReevaluatesFromTheFirstChange) {
    const int n = job_count;
    sequence seq;
    random_sequence(seq);
    in_form(fast_form, [&] { prepare_exchanges(seq); return 0; });
    for (int step = 0; step < 30; ++step) {
        const int a = rand() % n;
        const int b = a + rand() % (n - a);
        std::swap(seq[a], seq[b]);
        const flowtime_t exact = in_form(evaluation_form::plain, [&] { return reprepare_from(seq, a); });
        ASSERT_EQ(in_form(fast_form, [&] { return reprepare_from(seq, a); }), exact) << "step " << step;
        ASSERT_EQ(exact, in_form(evaluation_form::plain, [&] { return total_flowtime(seq); }));
    }
}

// The scans' lane layout follows the prefix rows when they are rewritten
// only from a position on (the relinking walk's refresh, the moves of one
// position prepared over the rows kept from another's), and when a longer
// and then a shorter prefix is built.
TEST_P(EvaluationForms, ScansAfterPartialRefreshes) {
    const int n = job_count;
    sequence seq;
    random_sequence(seq);
    in_form(fast_form, [&] {
        prepare_exchanges(seq);
        return best_exchanged_jobs(seq, 0, NO_VALUE).flowtime;
    });
    for (int step = 0; step < 6; ++step) {
        const int a = rand() % n;
        const int b = a + rand() % (n - a);
        std::swap(seq[a], seq[b]);
        in_form(fast_form, [&] { return reprepare_from(seq, a); });
        const int p = rand() % n;
        const scan_choice plain = in_form(evaluation_form::plain, [&] { return best_exchanged_jobs(seq, p, NO_VALUE); });
        const scan_choice fast = in_form(fast_form, [&] { return best_exchanged_jobs(seq, p, NO_VALUE); });
        ASSERT_EQ(fast.position, plain.position) << "step " << step;
        ASSERT_EQ(fast.flowtime, plain.flowtime) << "step " << step;
        if (n < 3) continue;
        // A shorter prefix of the same sequence: its scan sees only its rows.
        build_departure_prefix(seq, n - 1);
        const job_t last = seq[n - 1];
        const scan_choice plain_short = in_form(evaluation_form::plain, [&] { return best_insertion(seq, n - 1, &last, 1, -1, -1, NO_VALUE); });
        const scan_choice fast_short = in_form(fast_form, [&] { return best_insertion(seq, n - 1, &last, 1, -1, -1, NO_VALUE); });
        ASSERT_EQ(fast_short.position, plain_short.position) << "step " << step;
        ASSERT_EQ(fast_short.flowtime, plain_short.flowtime) << "step " << step;
        // The moves of one position over the rows kept from another's.
        const int f = rand() % n;
        const int from = rand() % n;
        const scan_choice plain_moves = in_form(evaluation_form::plain, [&] { return best_moved_job(seq, from, from, from - 1, NO_VALUE); });
        const scan_choice fast_moves = in_form(fast_form, [&] {
            prepare_moves(seq, f);
            prepare_moves(seq, from, std::min(f, from));
            return best_moved_job(seq, from, from, from - 1, NO_VALUE);
        });
        ASSERT_EQ(fast_moves.position, plain_moves.position) << "step " << step;
        ASSERT_EQ(fast_moves.flowtime, plain_moves.flowtime) << "step " << step;
        in_form(fast_form, [&] { prepare_exchanges(seq); return 0; });
    }
}

INSTANTIATE_TEST_SUITE_P(EveryInstanceSize, EvaluationForms,
                         ::testing::Combine(::testing::ValuesIn(GROUP_REPRESENTATIVES), ::testing::ValuesIn(FAST_FORMS)));

// Scans on short sequences (fewer candidates than lanes, one lane batch
// cut by the scanned position, blocks nearly as long as the sequence) and
// on identical jobs (every exchange has the
// value of the sequence itself, so no bound below it rejects anything and
// one at it rejects everything).
TEST(EvaluationFormsScans, ShortSequencesAndIdenticalJobs) {
    for (evaluation_form form : FAST_FORMS) {
        fast_form = form;
        for (int identical = 0; identical < 2; ++identical) {
            for (int n : {2, 3, 8, 9, 17}) {
                job_count = n;
                machine_count = 3 + n % 3;
                const int m = machine_count;
                srand(static_cast<std::uint32_t>(n));
                for (int i = 0; i < n * m; ++i)
                    proc_time[i] = static_cast<proc_time_t>(identical ? 1 + i % m : 1 + rand() % 99);
                sequence seq;
                std::iota(seq, seq + n, 0);
                for (int p = 0; p < n; ++p) {
                    expect_same_exchange_scans(seq, p, identical ? "identical" : "short");
                    if (::testing::Test::HasFatalFailure()) return;
                }
                expect_same_insertion_scans_of(seq, identical ? "identical" : "short");
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

// Identical jobs couple at once: every trial row differs from its reference
// row by one constant from the first shared row on.
TEST(EvaluationFormsCoupling, IdenticalJobsCoupleAtOnce) {
    job_count = 30;
    machine_count = 4;
    for (int i = 0; i < 30 * 4; ++i) proc_time[i] = static_cast<proc_time_t>(1 + i % 4);
    sequence partial;
    std::iota(partial, partial + 29, 0);
    build_departure_prefix(partial, 29);
    const job_t block[] = {29};
    fast_form = evaluation_form::fast;
    for (int position = 0; position <= 29; ++position) {
        const flowtime_t plain = in_form(evaluation_form::plain, [&] { return insertion_flowtime(partial, 29, block, 1, position, NO_VALUE); });
        EXPECT_EQ(in_form(fast_form, [&] { return insertion_flowtime(partial, 29, block, 1, position, NO_VALUE); }), plain);
    }
}

}  // namespace
}  // namespace fsb

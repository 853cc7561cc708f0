// The departure cache's bookkeeping of which sequence its rows hold. Debug
// builds check every reader's precondition against it; release builds
// compile the checks out, so these tests only run in debug builds.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "evaluation/departure_cache.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "evaluation/neighbour_evaluation.hpp"
#include "evaluation/sequence_moves.hpp"
#include "evaluation/trial_evaluation.hpp"
#include "instances/instance.hpp"
#include "instances/random_stream.hpp"

#include "support/instance_fixtures.hpp"

namespace fsb {
namespace {

#ifndef NDEBUG

using testing_support::EVERY_FORM;

std::vector<job_t> identity(int n) {
    std::vector<job_t> seq(n);
    std::iota(seq.begin(), seq.end(), 0);
    return seq;
}

class DepartureCacheDeathTest : public ::testing::TestWithParam<evaluation_form> {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Readers of rows that belong to another sequence, or that were never
// written, stop at their precondition in every form.
TEST_P(DepartureCacheDeathTest, ReadersOfRowsOfAnotherSequenceStop) {
    const instance inst = instance::benchmark(0);
    departure_cache cache(inst, GetParam());
    const std::vector<job_t> seq = identity(20);
    std::vector<job_t> other = seq;
    std::swap(other[2], other[3]);
    const job_t block[] = {19};
    build_departure_prefix(cache, seq.data(), 10);
    EXPECT_DEATH(flowtime_from_position(cache, other.data(), 20, 5), "another sequence");
    EXPECT_DEATH(flowtime_from_position(cache, seq.data(), 20, 11), "fewer rows");
    EXPECT_DEATH(insertion_flowtime(cache, other.data(), 10, block, 1, 4, NO_VALUE), "another sequence");
    EXPECT_DEATH(prefix_insertion_scan(cache, seq.data(), 11, block, 1, -1, -1, NO_VALUE), "fewer rows");
    EXPECT_DEATH(exchange_flowtime(cache, other.data(), 10, 0, 5, NO_VALUE), "another sequence");
    EXPECT_DEATH(prefix_exchange_scan(cache, other.data(), 10, 0, NO_VALUE), "another sequence");
    EXPECT_DEATH(refresh_departure_prefix(cache, other.data(), 5, 20), "another sequence");
    EXPECT_DEATH(prepare_prefix_lanes(cache, seq.data(), 12), "fewer rows");
}

// The fast neighbour evaluations read the rows prepare_moves and
// prepare_exchanges wrote: those of another position or sequence stop them.
TEST(DepartureCacheDeathTestFast, NeighboursOfAnotherPreparationStop) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const instance inst = instance::benchmark(0);
    departure_cache cache(inst, evaluation_form::fast);
    const std::vector<job_t> seq = identity(20);
    std::vector<job_t> other = seq;
    std::swap(other[2], other[3]);
    prepare_moves(cache, seq.data(), 4);
    EXPECT_DEATH(moved_job_flowtime(cache, seq.data(), 5, 0, NO_VALUE), "another position");
    EXPECT_DEATH(prepared_insertion_scan(cache, other.data(), 4, 4, 3, NO_VALUE), "another position");
    prepare_exchanges(cache, seq.data());
    EXPECT_DEATH(exchanged_jobs_flowtime(cache, other.data(), 0, 5, NO_VALUE), "another sequence");
    EXPECT_DEATH(prepared_exchange_scan(cache, other.data(), 0, NO_VALUE), "another sequence");
    EXPECT_DEATH(reprepare_from(cache, other.data(), 5), "another sequence");
}

INSTANTIATE_TEST_SUITE_P(EveryForm, DepartureCacheDeathTest, ::testing::ValuesIn(EVERY_FORM));

// What stays valid: rows rewritten with the jobs they had keep the rows
// behind them, and a refresh from a position keeps the rows before it.
TEST(DepartureCacheDeathTestFast, RewritesWithTheSameJobsKeepLaterRows) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const instance inst = instance::benchmark(0);
    departure_cache cache(inst, evaluation_form::fast);
    std::vector<job_t> seq = identity(20);
    build_departure_prefix(cache, seq.data(), 20);
    const flowtime_t full = total_flowtime(cache, seq.data());
    build_departure_prefix(cache, seq.data(), 8);
    EXPECT_EQ(flowtime_from_position(cache, seq.data(), 20, 20), full);
    std::swap(seq[12], seq[15]);
    refresh_departure_prefix(cache, seq.data(), 12, 20);
    EXPECT_EQ(flowtime_from_position(cache, seq.data(), 20, 20), total_flowtime(cache, seq.data()));
    std::swap(seq[1], seq[2]);
    refresh_departure_prefix(cache, seq.data(), 0, 5);
    EXPECT_DEATH(flowtime_from_position(cache, seq.data(), 20, 6), "fewer rows");
}

#else

TEST(DepartureCache, PreconditionChecksNeedADebugBuild) {
    GTEST_SKIP() << "release builds compile the cache's precondition checks out; a debug build runs them";
}

#endif

// A refresh that couples with the rows it holds (the same jobs behind a
// row that differs from the held one by one constant) leaves the rows, their
// sums and, once prepared, the lane layout exactly as a cache that built
// them from scratch: after moves (the rows behind the move couple) and
// exchanges, from the first changed row and from the kept ones, on
// instances where equal rows (a shift of 0) are frequent and where they are
// rare.
TEST(DepartureCacheRefresh, CouplingWithTheHeldRowsGivesTheRowsOfAFreshBuild) {
    for (const instance& inst :
         {testing_support::random_fixture_instance(40, 6, 3),
          testing_support::fixture_instance(12, 3, std::vector<int>(36, 2)), instance::benchmark(80)}) {
        SCOPED_TRACE(inst.name());
        const position_t n = inst.jobs();
        const position_t m = inst.machines();
        departure_cache kept(inst, evaluation_form::fast);
        std::vector<job_t> seq(static_cast<std::size_t>(n));
        std::iota(seq.begin(), seq.end(), job_t{0});
        build_departure_prefix(kept, seq.data(), n);
        prepare_prefix_lanes(kept, seq.data(), n);
        random_stream rng(11);
        for (int step = 0; step < 300; ++step) {
            const position_t a = static_cast<position_t>(rng.draw() % n);
            const position_t b = static_cast<position_t>(rng.draw() % n);
            if (step % 2 == 0)
                move_job(seq.data(), a, b);
            else
                std::swap(seq[static_cast<std::size_t>(a)], seq[static_cast<std::size_t>(b)]);
            const position_t length = step % 5 == 0 ? n - 1 : n;
            refresh_departure_prefix(kept, seq.data(), std::min(a, b) * (step % 3) / 2, length);
            if (step % 4 != 3) prepare_prefix_lanes(kept, seq.data(), length);
            departure_cache fresh(inst, evaluation_form::fast);
            build_departure_prefix(fresh, seq.data(), length);
            for (position_t r = 0; r < length; ++r)
                for (position_t k = 0; k < m; ++k)
                    ASSERT_EQ(kept.rows().row(r)[k], fresh.rows().row(r)[k]) << "step " << step << " row " << r;
            for (position_t r = 0; r <= length; ++r)
                ASSERT_EQ(kept.rows().prefix_sum(r), fresh.rows().prefix_sum(r)) << "step " << step << " sum " << r;
            if (step % 4 == 3) continue;
            prepare_prefix_lanes(fresh, seq.data(), length);
            for (position_t k = 0; k < m; ++k)
                for (position_t r = 0; r < length; ++r) {
                    ASSERT_EQ(kept.rows().lane_rows(k)[r + 1], fresh.rows().lane_rows(k)[r + 1]) << "step " << step;
                    ASSERT_EQ(kept.rows().lane_times(k)[r], fresh.rows().lane_times(k)[r]) << "step " << step;
                }
        }
    }
}

// An insertion visit's partial sequence is the last visit's with the jobs
// between the two visited positions one position on or back, and the lane
// layout moves their times instead of copying them: after visits at random
// positions, the first and the last among them, with a move now and then,
// and after a visit that prepared no lanes, the layout is exactly a fresh
// cache's. Instances with fewer than eight machines and with more.
TEST(DepartureCacheLanes, AVisitsPartialSequenceHasTheLaneLayoutOfAFreshBuild) {
    for (const instance& inst : {testing_support::random_fixture_instance(30, 5, 7), instance::benchmark(80)}) {
        SCOPED_TRACE(inst.name());
        const position_t n = inst.jobs();
        const position_t m = inst.machines();
        departure_cache kept(inst, evaluation_form::fast);
        if (!kept.lanes_usable()) GTEST_SKIP() << "the lanes need AVX2";
        std::vector<job_t> seq(static_cast<std::size_t>(n));
        std::iota(seq.begin(), seq.end(), job_t{0});
        std::vector<job_t> partial(static_cast<std::size_t>(n - 1));
        random_stream rng(5);
        position_t kept_rows = 0;
        for (int step = 0; step < 200; ++step) {
            const position_t draw = static_cast<position_t>(rng.draw() % (n + 2));
            const position_t p = draw >= n ? (draw - n) * (n - 1) : draw;  // the first and last often
            sequence_without(seq.data(), n, p, partial.data());
            refresh_departure_prefix(kept, partial.data(), std::min(kept_rows, p), n - 1);
            kept_rows = p;
            if (step % 7 == 6) continue;
            prepare_prefix_lanes(kept, partial.data(), n - 1);
            departure_cache fresh(inst, evaluation_form::fast);
            build_departure_prefix(fresh, partial.data(), n - 1);
            prepare_prefix_lanes(fresh, partial.data(), n - 1);
            for (position_t k = 0; k < m; ++k)
                for (position_t r = 0; r < n - 1; ++r) {
                    ASSERT_EQ(kept.rows().lane_times(k)[r], fresh.rows().lane_times(k)[r]) << "step " << step;
                    ASSERT_EQ(kept.rows().lane_rows(k)[r + 1], fresh.rows().lane_rows(k)[r + 1]) << "step " << step;
                }
            if (step % 5 == 4) {
                const position_t to = static_cast<position_t>(rng.draw() % n);
                move_job(seq.data(), p, to);
                kept_rows = std::min(p, to);
            }
        }
    }
}

}  // namespace
}  // namespace fsb

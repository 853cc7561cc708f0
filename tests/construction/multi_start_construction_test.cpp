#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "construction/construction_workspace.hpp"
#include "construction/greedy_construction.hpp"
#include "construction/job_ordering.hpp"
#include "construction/multi_start_construction.hpp"
#include "construction/start_members.hpp"
#include "evaluation/departure_cache.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "evaluation/thread_team.hpp"
#include "instances/instance.hpp"

#include "support/instance_fixtures.hpp"

namespace fsb {
namespace {

using testing_support::EVERY_FORM;
using testing_support::fixture_instance;
using testing_support::random_fixture_instance;

// The constructions of one instance in one form, with their own cache and
// workspace.
struct construction_run {
    construction_run(const instance& inst, evaluation_form form) : cache(inst, form), workspace(inst) {}

    position_t jobs() const { return cache.inst().jobs(); }

    std::vector<job_t> ordering() {
        std::vector<job_t> ordering(jobs());
        build_job_ordering(cache.inst(), workspace, ordering_variant::plain, ordering.data());
        return ordering;
    }

    // The better of a start's greedy and re-inserted sequence, as a value.
    flowtime_t start_value(double weight, const job_t* ordering, std::int32_t s) {
        std::vector<job_t> greedy(jobs());
        std::vector<job_t> reinserted(jobs());
        const flowtime_t g = greedy_from_first_job(cache, workspace, weight, ordering, greedy.data(), s);
        const flowtime_t r = reinsert_tail(cache, greedy.data(), reinserted.data());
        return std::min(g, r);
    }

    // Insertion of src[kept..n-1] one by one at its best position, every
    // trial evaluated in full: the plain form of reinsert_tail.
    std::vector<job_t> plain_reinsertion(const job_t* src, int kept) {
        std::vector<job_t> dst(src, src + kept);
        for (int k = kept; k < jobs(); ++k) {
            flowtime_t best = NO_VALUE;
            int best_position = 0;
            for (int i = 0; i <= k; ++i) {
                std::vector<job_t> trial = dst;
                trial.insert(trial.begin() + i, src[k]);
                const flowtime_t v = flowtime_from_position(cache, trial.data(), k + 1, 0);
                if (v < best) {
                    best = v;
                    best_position = i;
                }
            }
            dst.insert(dst.begin() + best_position, src[k]);
        }
        return dst;
    }

    departure_cache cache;
    construction_workspace workspace;
};

// The greedy sequence of start 0 in varnel and its tail re-insertion.
struct start_zero {
    std::vector<job_t> greedy;
    std::vector<job_t> reinserted;
    flowtime_t g;
    flowtime_t r;
};

start_zero varnel_start_zero(construction_run& run) {
    start_zero start{std::vector<job_t>(run.jobs()), std::vector<job_t>(run.jobs()), 0, 0};
    const std::vector<job_t> ordering = run.ordering();
    start.g = greedy_from_first_job(run.cache, run.workspace, 0.35, ordering.data(), start.greedy.data(), 0);
    start.r = reinsert_tail(run.cache, start.greedy.data(), start.reinserted.data());
    return start;
}

TEST(TailReinsertion, InstanceZeroVarnelStartZeroGetsWorse) {
    const instance inst = instance::benchmark(0);
    for (evaluation_form form : EVERY_FORM) {
        construction_run run(inst, form);
        const auto [greedy, reinserted, g, r] = varnel_start_zero(run);
        EXPECT_EQ(reinserted,
                  (std::vector<job_t>{2, 16, 8, 14, 12, 13, 7, 15, 10, 0, 18, 5, 1, 4, 9, 6, 19, 11, 3, 17}));
        EXPECT_EQ(r, total_flowtime(run.cache, reinserted.data()));
        EXPECT_GT(r, g);
    }
}

TEST(TailReinsertion, InstanceSixtyKeepsTheHeadAndImproves) {
    const instance inst = instance::benchmark(60);
    ASSERT_EQ(inst.jobs(), 100);
    for (evaluation_form form : EVERY_FORM) {
        construction_run run(inst, form);
        const auto [greedy, reinserted, g, r] = varnel_start_zero(run);
        EXPECT_TRUE(std::equal(greedy.begin(), greedy.begin() + 85, reinserted.begin()));
        EXPECT_EQ(reinserted, run.plain_reinsertion(greedy.data(), 85));
        EXPECT_EQ(r, total_flowtime(run.cache, reinserted.data()));
        EXPECT_LT(r, g);
    }
}

// Up to 50 jobs everything after the first job is re-inserted; from 51 on
// only the last 15 are.
TEST(TailReinsertion, FullOrTailBoundary) {
    for (const auto& [n, kept] : {std::pair{50, 1}, std::pair{51, 36}}) {
        const instance inst = random_fixture_instance(n, 4, 7);
        construction_run run(inst, evaluation_form::fast);
        std::vector<job_t> src(n);
        for (int i = 0; i < n; ++i) src[i] = static_cast<job_t>((i * 17) % n);
        std::vector<job_t> dst(n);
        const flowtime_t r = reinsert_tail(run.cache, src.data(), dst.data());
        EXPECT_EQ(dst, run.plain_reinsertion(src.data(), kept)) << n;
        EXPECT_NE(dst, run.plain_reinsertion(src.data(), n == 50 ? 36 : 1)) << n;
        EXPECT_EQ(r, total_flowtime(run.cache, dst.data())) << n;
    }
}

TEST(TailReinsertion, SingleJobReturnsItsValue) {
    const instance inst = fixture_instance(1, 2, {3, 4});
    for (evaluation_form form : EVERY_FORM) {
        departure_cache cache(inst, form);
        const job_t src[] = {0};
        job_t dst[1] = {9};
        EXPECT_EQ(reinsert_tail(cache, src, dst), 7);
        EXPECT_EQ(dst[0], 0);
    }
}

struct winner_case {
    double weight;
    std::vector<job_t> expected;
};

TEST(MultiStartConstruction, InstanceZeroWinners) {
    const std::vector<winner_case> cases = {
        {0.35, {2, 16, 7, 8, 14, 13, 15, 0, 18, 12, 11, 10, 5, 1, 6, 19, 3, 9, 4, 17}},
        {0.55, {2, 16, 8, 7, 14, 12, 11, 10, 13, 15, 0, 18, 5, 1, 6, 19, 3, 9, 4, 17}},
    };
    const instance inst = instance::benchmark(0);
    for (evaluation_form form : EVERY_FORM) {
        construction_run run(inst, form);
        for (const winner_case& c : cases) {
            std::vector<job_t> dest(inst.jobs());
            const flowtime_t best = multi_start_construction(run.cache, run.workspace, c.weight, dest.data());
            EXPECT_EQ(dest, c.expected) << c.weight;
            EXPECT_EQ(best, total_flowtime(run.cache, dest.data()));
        }
    }
}

// Which of greedy and re-inserted sequence each of starts 0..5 keeps, and
// tosken's tie between starts 0 and 2 that leaves start 0 in place.
TEST(MultiStartConstruction, InstanceZeroStartChoices) {
    const instance inst = instance::benchmark(0);
    construction_run run(inst, evaluation_form::fast);
    const std::vector<job_t> ordering = run.ordering();
    for (double weight : {0.35, 0.55}) {
        for (std::int32_t s = 0; s <= 5; ++s) {
            std::vector<job_t> greedy(inst.jobs());
            std::vector<job_t> reinserted(inst.jobs());
            const flowtime_t g =
                greedy_from_first_job(run.cache, run.workspace, weight, ordering.data(), greedy.data(), s);
            const flowtime_t r = reinsert_tail(run.cache, greedy.data(), reinserted.data());
            const bool keeps_greedy = weight == 0.35 && s == 0;
            EXPECT_EQ(g < r, keeps_greedy) << weight << " start " << s;
        }
    }
    std::vector<job_t> dest(inst.jobs());
    const flowtime_t best = multi_start_construction(run.cache, run.workspace, 0.55, dest.data());
    EXPECT_EQ(run.start_value(0.55, ordering.data(), 0), best);
    EXPECT_EQ(run.start_value(0.55, ordering.data(), 2), best);
}

// Identical jobs make every sequence equally good. Re-insertion then puts
// each job at position 0, reversing the greedy sequence; on equal values the
// re-inserted sequence is kept, and of equal starts the first one.
TEST(MultiStartConstruction, EqualValuesKeepTheReinsertedSequenceOfTheEarliestStart) {
    std::vector<int> times(15);
    for (int i = 0; i < 15; ++i) times[i] = 3 + i % 3;
    const instance inst = fixture_instance(5, 3, times);
    construction_run run(inst, evaluation_form::fast);
    const std::vector<job_t> ordering = run.ordering();
    std::vector<job_t> greedy(5);
    greedy_from_first_job(run.cache, run.workspace, 0.35, ordering.data(), greedy.data(), 0);
    std::vector<job_t> expected = greedy;
    std::reverse(expected.begin(), expected.end());
    std::vector<job_t> dest(5);
    const flowtime_t best = multi_start_construction(run.cache, run.workspace, 0.35, dest.data());
    EXPECT_EQ(dest, expected);
    EXPECT_EQ(best, total_flowtime(run.cache, dest.data()));
}

// 200 jobs: every job starts once; 201 jobs: only the first 20 of the
// ordering do. Each stream gives an instance whose best start lies beyond
// the first 20 (start 38 for 200 jobs, start 22 for 201).
TEST(MultiStartConstruction, StartCountBoundary) {
    for (const auto& [n, stream] : {std::pair{200, 2u}, std::pair{201, 3u}}) {
        const instance inst = random_fixture_instance(n, 2, stream);
        construction_run run(inst, evaluation_form::fast);
        const std::vector<job_t> ordering = run.ordering();
        flowtime_t best_of_first_20 = NO_VALUE;
        flowtime_t best_of_all = NO_VALUE;
        for (std::int32_t s = 0; s < n; ++s) {
            const flowtime_t v = run.start_value(0.55, ordering.data(), s);
            if (s < 20) best_of_first_20 = std::min(best_of_first_20, v);
            best_of_all = std::min(best_of_all, v);
        }
        ASSERT_LT(best_of_all, best_of_first_20) << n;
        std::vector<job_t> dest(n);
        const flowtime_t best = multi_start_construction(run.cache, run.workspace, 0.55, dest.data());
        EXPECT_EQ(best, n == 200 ? best_of_all : best_of_first_20) << n;
        EXPECT_EQ(best, total_flowtime(run.cache, dest.data())) << n;
    }
}

// The starts built side by side by a thread team give the winner of the
// starts one by one: instance 0's tie between starts 0 and 2 (on one member
// of two, on two members of three), identical jobs whose every start ties,
// both sides of the start count boundary, and more members than starts.
TEST(MultiStartConstruction, StartsSideBySideKeepTheWinner) {
    std::vector<int> equal_times(15);
    for (int i = 0; i < 15; ++i) equal_times[i] = 3 + i % 3;
    const instance instances[] = {instance::benchmark(0), fixture_instance(5, 3, equal_times),
                                  random_fixture_instance(200, 2, 2u), random_fixture_instance(201, 3, 3u),
                                  random_fixture_instance(2, 2, 4u)};
    for (const instance& inst : instances) {
        for (const double weight : {0.35, 0.55}) {
            construction_run alone(inst, evaluation_form::fast);
            std::vector<job_t> expected(inst.jobs());
            const flowtime_t value = multi_start_construction(alone.cache, alone.workspace, weight, expected.data());
            for (const int threads : {2, 3, 7}) {
                thread_team team(threads);
                start_members members(inst, evaluation_form::fast, team);
                construction_run run(inst, evaluation_form::fast);
                std::vector<job_t> dest(inst.jobs());
                EXPECT_EQ(multi_start_construction(run.cache, run.workspace, weight, dest.data(), &members), value)
                    << inst.jobs() << " jobs, weight " << weight << ", threads " << threads;
                EXPECT_EQ(dest, expected) << inst.jobs() << " jobs, weight " << weight << ", threads " << threads;
            }
        }
    }
}

}  // namespace
}  // namespace fsb

namespace fsb {
namespace {

// The run's token ends a construction between two placed jobs; what it
// leaves is still a permutation of the jobs (its value is not reported).
TEST(MultiStartConstruction, TheTokenEndsItEarlyWithAPermutation) {
    for (const evaluation_form form : testing_support::EVERY_FORM) {
        for (const int threads : {1, 3}) {  // the starts one by one, and side by side
            const instance inst = instance::benchmark(60);
            const std::atomic<bool> stop{true};
            departure_cache cache(inst, form);
            construction_workspace workspace(inst, cancellation(&stop));
            thread_team team(threads);
            start_members members(inst, form, team, cancellation(&stop));
            std::vector<job_t> out(static_cast<std::size_t>(inst.jobs()));
            EXPECT_EQ(multi_start_construction(cache, workspace, 0.35, out.data(), &members), NO_VALUE);
            std::vector<job_t> sorted = out;
            std::sort(sorted.begin(), sorted.end());
            for (position_t j = 0; j < inst.jobs(); ++j) EXPECT_EQ(sorted[static_cast<std::size_t>(j)], j);
        }
    }
}

}  // namespace
}  // namespace fsb

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "construction/greedy_construction.hpp"
#include "construction/job_ordering.hpp"
#include "construction/multi_start_construction.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "instances/current_instance.hpp"

#include "instance_fixtures.hpp"

namespace fsb {
namespace {

using testing_support::set_random_instance;

std::vector<job_t> first_jobs(const job_t* seq) { return std::vector<job_t>(seq, seq + job_count); }

// The better of a start's greedy and re-inserted sequence, as a value.
flowtime_t start_value(const job_t* ordering, std::int32_t s) {
    sequence greedy;
    sequence reinserted;
    const flowtime_t g = greedy_from_first_job(ordering, greedy, s);
    const flowtime_t r = reinsert_tail(greedy, reinserted);
    return std::min(g, r);
}

// Insertion of src[kept..n-1] one by one at its best position, every trial
// evaluated in full: the plain form of reinsert_tail.
std::vector<job_t> plain_reinsertion(const job_t* src, int kept) {
    std::vector<job_t> dst(src, src + kept);
    for (int k = kept; k < job_count; ++k) {
        flowtime_t best = NO_VALUE;
        int best_position = 0;
        for (int i = 0; i <= k; ++i) {
            std::vector<job_t> trial = dst;
            trial.insert(trial.begin() + i, src[k]);
            const flowtime_t v = flowtime_from_position(trial.data(), static_cast<std::uint16_t>(k + 1), 0);
            if (v < best) {
                best = v;
                best_position = i;
            }
        }
        dst.insert(dst.begin() + best_position, src[k]);
    }
    return dst;
}

// The greedy sequence of start 0 in varnel and its tail re-insertion.
struct start_zero {
    sequence greedy;
    sequence reinserted;
    flowtime_t g;
    flowtime_t r;
};

void build_varnel_start_zero(std::int32_t instance_id, start_zero& start) {
    load_instance(instance_id);
    greedy_weight = 0.35;
    sequence ordering;
    build_job_ordering(ordering_variant::plain, ordering);
    start.g = greedy_from_first_job(ordering, start.greedy, 0);
    start.r = reinsert_tail(start.greedy, start.reinserted);
}

TEST(TailReinsertion, InstanceZeroVarnelStartZeroGetsWorse) {
    start_zero start;
    build_varnel_start_zero(0, start);
    const auto& [greedy, reinserted, g, r] = start;
    EXPECT_EQ(first_jobs(reinserted),
              (std::vector<job_t>{2, 16, 8, 14, 12, 13, 7, 15, 10, 0, 18, 5, 1, 4, 9, 6, 19, 11, 3, 17}));
    EXPECT_EQ(r, total_flowtime(reinserted));
    EXPECT_GT(r, g);
}

TEST(TailReinsertion, InstanceSixtyKeepsTheHeadAndImproves) {
    start_zero start;
    build_varnel_start_zero(60, start);
    ASSERT_EQ(job_count, 100);
    const auto& [greedy, reinserted, g, r] = start;
    EXPECT_TRUE(std::equal(greedy, greedy + 85, reinserted));
    EXPECT_EQ(first_jobs(reinserted), plain_reinsertion(greedy, 85));
    EXPECT_EQ(r, total_flowtime(reinserted));
    EXPECT_LT(r, g);
}

// Up to 50 jobs everything after the first job is re-inserted; from 51 on
// only the last 15 are.
TEST(TailReinsertion, FullOrTailBoundary) {
    for (const auto& [n, kept] : {std::pair{50, 1}, std::pair{51, 36}}) {
        set_random_instance(n, 4, 7);
        sequence src;
        for (int i = 0; i < n; ++i) src[i] = static_cast<job_t>((i * 17) % n);
        sequence dst;
        const flowtime_t r = reinsert_tail(src, dst);
        EXPECT_EQ(first_jobs(dst), plain_reinsertion(src, kept)) << n;
        EXPECT_NE(first_jobs(dst), plain_reinsertion(src, n == 50 ? 36 : 1)) << n;
        EXPECT_EQ(r, total_flowtime(dst)) << n;
    }
}

TEST(TailReinsertion, SingleJobReturnsItsValue) {
    job_count = 1;
    machine_count = 2;
    proc_time[0] = 3;
    proc_time[1] = 4;
    const job_t src[] = {0};
    sequence dst;
    EXPECT_EQ(reinsert_tail(src, dst), 7);
    EXPECT_EQ(dst[0], 0);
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
    load_instance(0);
    for (const winner_case& c : cases) {
        greedy_weight = c.weight;
        sequence dest;
        const flowtime_t best = multi_start_construction(dest);
        EXPECT_EQ(first_jobs(dest), c.expected) << c.weight;
        EXPECT_EQ(best, total_flowtime(dest));
    }
}

// Which of greedy and re-inserted sequence each of starts 0..5 keeps, and
// tosken's tie between starts 0 and 2 that leaves start 0 in place.
TEST(MultiStartConstruction, InstanceZeroStartChoices) {
    load_instance(0);
    sequence ordering;
    build_job_ordering(ordering_variant::plain, ordering);
    for (double weight : {0.35, 0.55}) {
        greedy_weight = weight;
        for (std::int32_t s = 0; s <= 5; ++s) {
            sequence greedy;
            sequence reinserted;
            const flowtime_t g = greedy_from_first_job(ordering, greedy, s);
            const flowtime_t r = reinsert_tail(greedy, reinserted);
            const bool keeps_greedy = weight == 0.35 && s == 0;
            EXPECT_EQ(g < r, keeps_greedy) << weight << " start " << s;
        }
    }
    greedy_weight = 0.55;
    sequence dest;
    const flowtime_t best = multi_start_construction(dest);
    EXPECT_EQ(start_value(ordering, 0), best);
    EXPECT_EQ(start_value(ordering, 2), best);
}

// Identical jobs make every sequence equally good. Re-insertion then puts
// each job at position 0, reversing the greedy sequence; on equal values the
// re-inserted sequence is kept, and of equal starts the first one.
TEST(MultiStartConstruction, EqualValuesKeepTheReinsertedSequenceOfTheEarliestStart) {
    job_count = 5;
    machine_count = 3;
    for (int i = 0; i < 15; ++i) proc_time[i] = static_cast<proc_time_t>(3 + i % 3);
    greedy_weight = 0.35;
    sequence ordering;
    sequence greedy;
    build_job_ordering(ordering_variant::plain, ordering);
    greedy_from_first_job(ordering, greedy, 0);
    std::vector<job_t> expected = first_jobs(greedy);
    std::reverse(expected.begin(), expected.end());
    sequence dest;
    const flowtime_t best = multi_start_construction(dest);
    EXPECT_EQ(first_jobs(dest), expected);
    EXPECT_EQ(best, total_flowtime(dest));
}

// 200 jobs: every job starts once; 201 jobs: only the first 20 of the
// ordering do. Each stream gives an instance whose best start lies beyond
// the first 20 (start 38 for 200 jobs, start 22 for 201).
TEST(MultiStartConstruction, StartCountBoundary) {
    for (const auto& [n, stream] : {std::pair{200, 2u}, std::pair{201, 3u}}) {
        set_random_instance(n, 2, stream);
        greedy_weight = 0.55;
        sequence ordering;
        build_job_ordering(ordering_variant::plain, ordering);
        flowtime_t best_of_first_20 = NO_VALUE;
        flowtime_t best_of_all = NO_VALUE;
        for (std::int32_t s = 0; s < n; ++s) {
            const flowtime_t v = start_value(ordering, s);
            if (s < 20) best_of_first_20 = std::min(best_of_first_20, v);
            best_of_all = std::min(best_of_all, v);
        }
        ASSERT_LT(best_of_all, best_of_first_20) << n;
        sequence dest;
        const flowtime_t best = multi_start_construction(dest);
        EXPECT_EQ(best, n == 200 ? best_of_all : best_of_first_20) << n;
        EXPECT_EQ(best, total_flowtime(dest)) << n;
    }
}

}  // namespace
}  // namespace fsb

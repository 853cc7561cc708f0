#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "evaluation/departure_cache.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "population/alternating_local_search.hpp"
#include "population/random_order_search.hpp"
#include "support/population_fixtures.hpp"

namespace fsb {
namespace {

using testing::leading_jobs;
using testing::make_instance;
using testing::seed_where;
using testing::state_after;

TEST(RandomPositionOrder, ProbingWrapsAroundToZero) {
    std::vector<job_t> seq(5);
    std::iota(seq.begin(), seq.end(), 0);
    std::vector<std::uint8_t> visited(5);
    // Draws 3, 4, 3: the third finds 3 and 4 taken and wraps to 0.
    const std::uint32_t seed = seed_where(
        [](random_stream& rng) { return rng.draw() % 5 == 3 && rng.draw() % 5 == 4 && rng.draw() % 5 == 3; });
    random_stream rng(seed);
    std::vector<position_t> scanned;
    const auto record = [&scanned](job_t*, position_t pos, flowtime_t current) {
        scanned.push_back(pos);
        return current;
    };
    EXPECT_EQ(random_position_order(rng, visited, seq.data(), 77, record), 77);
    ASSERT_EQ(scanned.size(), 5u);
    EXPECT_EQ(std::vector<position_t>(scanned.begin(), scanned.begin() + 3), (std::vector<position_t>{3, 4, 0}));
    std::vector<position_t> sorted = scanned;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<position_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(rng.state(), state_after(seed, 5));
}

TEST(RandomPositionOrder, NoJobsNoDraws) {
    random_stream rng(9);
    std::vector<position_t> scanned;
    const auto record = [&scanned](job_t*, position_t pos, flowtime_t current) {
        scanned.push_back(pos);
        return current;
    };
    EXPECT_EQ(random_position_order(rng, std::span<std::uint8_t>{}, nullptr, 5, record), 5);
    EXPECT_TRUE(scanned.empty());
    EXPECT_EQ(rng.state(), 9u);
}

// Five-job instances on three machines; the scans start from 0, 1, 2, 3, 4.
// The values listed are the total flowtimes of the moves of the scanned job.
TEST(NeighbourhoodScan, AppliesTheBestStrictImprovement) {
    struct Case {
        const char* what;
        neighbourhood_scan scan;
        std::vector<std::vector<int>> times;
        position_t pos;
        flowtime_t start;
        std::vector<job_t> expected;
        flowtime_t value;
    };
    const Case cases[] = {
        // Moves of job 3 to 0, 1, 2, 4: 164, 145, 130, 132. The move to
        // pos - 1 is never tried as a move of this job.
        {"skips pos - 1",
         &insertion_neighbourhood_scan,
         {{5, 1, 7}, {2, 4, 6}, {9, 6, 3}, {6, 5, 9}, {2, 5, 6}},
         3,
         135,
         {0, 1, 2, 4, 3},
         132},
        // Moves of job 0 to 1..4: 170, 178, 177, 178. At pos 0 only i = 0 is
        // skipped, so the move to 1 is tried.
        {"pos 0 tries index 1",
         &insertion_neighbourhood_scan,
         {{9, 5, 2}, {5, 9, 6}, {3, 6, 4}, {9, 9, 9}, {6, 4, 4}},
         0,
         182,
         {1, 0, 2, 3, 4},
         170},
        // Moves of job 0 to 1..4: 173, 180, 168, 167: the first improvement is
        // not kept, and index n - 1 appends the job at the end.
        {"best, not first",
         &insertion_neighbourhood_scan,
         {{8, 9, 1}, {8, 8, 3}, {8, 4, 8}, {3, 9, 1}, {3, 6, 8}},
         0,
         174,
         {1, 2, 3, 4, 0},
         167},
        // Moves of job 1 to 0, 2, 3, 4: 123 (skipped), 127, 127, 129.
        {"insertion tie",
         &insertion_neighbourhood_scan,
         {{7, 3, 3}, {5, 2, 6}, {5, 1, 6}, {2, 5, 6}, {5, 8, 6}},
         1,
         131,
         {0, 2, 1, 3, 4},
         127},
        // Exchanges of position 0 with 1..4: 125, 127, 111, 111.
        {"swap tie",
         &swap_neighbourhood_scan,
         {{4, 1, 4}, {7, 5, 3}, {7, 3, 2}, {3, 8, 3}, {3, 1, 1}},
         0,
         116,
         {3, 1, 2, 0, 4},
         111},
    };
    for (const Case& c : cases) {
        const instance inst = make_instance(c.times);
        departure_cache cache(inst, evaluation_form::fast);
        std::vector<job_t> seq(5);
        std::iota(seq.begin(), seq.end(), 0);
        ASSERT_EQ(total_flowtime(cache, seq.data()), c.start) << c.what;
        EXPECT_EQ(c.scan(cache, seq.data(), c.pos, c.start), c.value) << c.what;
        EXPECT_EQ(seq, c.expected) << c.what;
    }
}

TEST(NeighbourhoodScan, EqualValueIsNoImprovement) {
    // Identical jobs: every move gives the start value, so nothing moves.
    const instance inst = make_instance({{3, 4}, {3, 4}, {3, 4}, {3, 4}});
    departure_cache cache(inst, evaluation_form::fast);
    std::vector<job_t> seq = {0, 1, 2, 3};
    const flowtime_t start = total_flowtime(cache, seq.data());
    for (neighbourhood_scan scan : {&insertion_neighbourhood_scan, &swap_neighbourhood_scan}) {
        for (position_t pos = 0; pos < 4; ++pos) {
            EXPECT_EQ(scan(cache, seq.data(), pos, start), start);
            EXPECT_EQ(seq, (std::vector<job_t>{0, 1, 2, 3}));
        }
    }
}

using search_function = flowtime_t (*)(random_order_search_context&, job_t*, flowtime_t);

// The returned value is the value of the sequence returned, never above the
// value given, and the sequence stays a permutation.
TEST(RandomOrderSearch, ResultMatchesItsSequence) {
    const instance inst = instance::benchmark(0);
    const position_t n = inst.jobs();
    departure_cache cache(inst, evaluation_form::fast);
    for (search_function search :
         {&random_order_insertion_search, &random_order_swap_search, &alternating_local_search}) {
        std::vector<job_t> seq(static_cast<std::size_t>(n));
        std::iota(seq.begin(), seq.end(), 0);
        std::reverse(seq.begin(), seq.end());
        const flowtime_t start = total_flowtime(cache, seq.data());
        random_stream rng(100);
        random_order_search_context context(cache, rng);
        const flowtime_t result = search(context, seq.data(), start);
        EXPECT_LT(result, start);
        EXPECT_EQ(result, total_flowtime(cache, seq.data()));
        std::vector<job_t> jobs = seq;
        std::sort(jobs.begin(), jobs.end());
        for (int j = 0; j < n; ++j) EXPECT_EQ(jobs[j], j);
    }
}

TEST(AlternatingLocalSearch, LocalOptimumTakesTwoPassesOfDraws) {
    // The best order of the first six jobs of instance 0, found by
    // enumeration, admits no improving insertion or swap.
    const instance inst = leading_jobs(instance::benchmark(0), 6);
    departure_cache cache(inst, evaluation_form::fast);
    std::vector<job_t> optimum;
    std::vector<job_t> perm(6);
    std::iota(perm.begin(), perm.end(), 0);
    flowtime_t best = NO_VALUE;
    do {
        const flowtime_t value = total_flowtime(cache, perm.data());
        if (value < best) {
            best = value;
            optimum = perm;
        }
    } while (std::next_permutation(perm.begin(), perm.end()));

    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        std::vector<job_t> seq = optimum;
        random_stream rng(seed);
        random_order_search_context context(cache, rng);
        EXPECT_EQ(alternating_local_search(context, seq.data(), best), best);
        EXPECT_EQ(seq, optimum);
        // One uniform draw (with its retries), then one pass of each kind.
        random_stream expected(seed);
        expected.uniform_draw(0.0, 1.0);
        for (int i = 0; i < 12; ++i) expected.draw();
        rng = random_stream(seed);
        alternating_local_search(context, seq.data(), best);
        EXPECT_EQ(rng.state(), expected.state()) << "seed " << seed;
    }
}

}  // namespace
}  // namespace fsb

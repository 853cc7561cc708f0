#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "evaluation/flowtime_evaluation.hpp"
#include "population/alternating_local_search.hpp"
#include "population/random_order_search.hpp"
#include "population_fixtures.hpp"

namespace fsb {
namespace {

using testing::first_jobs;
using testing::seed_where;
using testing::set_instance;
using testing::state_after;

std::vector<std::int32_t> scanned_positions;

flowtime_t record_position(job_t*, std::int32_t pos, flowtime_t current) {
    scanned_positions.push_back(pos);
    return current;
}

TEST(RandomPositionOrder, ProbingWrapsAroundToZero) {
    job_count = 5;
    sequence seq;
    std::iota(seq, seq + 5, 0);
    // Draws 3, 4, 3: the third finds 3 and 4 taken and wraps to 0.
    const std::uint32_t seed = seed_where([] { return rand() % 5 == 3 && rand() % 5 == 4 && rand() % 5 == 3; });
    scanned_positions.clear();
    EXPECT_EQ(random_position_order(seq, 77, &record_position), 77);
    ASSERT_EQ(scanned_positions.size(), 5u);
    EXPECT_EQ(std::vector<std::int32_t>(scanned_positions.begin(), scanned_positions.begin() + 3),
              (std::vector<std::int32_t>{3, 4, 0}));
    std::vector<std::int32_t> sorted = scanned_positions;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(rand_state, state_after(seed, 5));
}

TEST(RandomPositionOrder, NoJobsNoDraws) {
    job_count = 0;
    sequence seq = {};
    srand(9);
    scanned_positions.clear();
    EXPECT_EQ(random_position_order(seq, 5, &record_position), 5);
    EXPECT_TRUE(scanned_positions.empty());
    EXPECT_EQ(rand_state, 9u);
}

// Five-job instances on three machines; the scans start from 0, 1, 2, 3, 4.
// The values listed are the total flowtimes of the moves of the scanned job.
TEST(NeighbourhoodScan, AppliesTheBestStrictImprovement) {
    struct Case {
        const char* what;
        neighbourhood_scan scan;
        std::vector<std::vector<int>> times;
        std::int32_t pos;
        flowtime_t start;
        std::vector<job_t> expected;
        flowtime_t value;
    };
    const Case cases[] = {
        // Moves of job 3 to 0, 1, 2, 4: 164, 145, 130, 132. The move to
        // pos - 1 is never tried as a move of this job.
        {"skips pos - 1", &insertion_neighbourhood_scan,
         {{5, 1, 7}, {2, 4, 6}, {9, 6, 3}, {6, 5, 9}, {2, 5, 6}}, 3, 135, {0, 1, 2, 4, 3}, 132},
        // Moves of job 0 to 1..4: 170, 178, 177, 178. At pos 0 only i = 0 is
        // skipped, so the move to 1 is tried.
        {"pos 0 tries index 1", &insertion_neighbourhood_scan,
         {{9, 5, 2}, {5, 9, 6}, {3, 6, 4}, {9, 9, 9}, {6, 4, 4}}, 0, 182, {1, 0, 2, 3, 4}, 170},
        // Moves of job 0 to 1..4: 173, 180, 168, 167: the first improvement is
        // not kept, and index n - 1 appends the job at the end.
        {"best, not first", &insertion_neighbourhood_scan,
         {{8, 9, 1}, {8, 8, 3}, {8, 4, 8}, {3, 9, 1}, {3, 6, 8}}, 0, 174, {1, 2, 3, 4, 0}, 167},
        // Moves of job 1 to 0, 2, 3, 4: 123 (skipped), 127, 127, 129.
        {"insertion tie", &insertion_neighbourhood_scan,
         {{7, 3, 3}, {5, 2, 6}, {5, 1, 6}, {2, 5, 6}, {5, 8, 6}}, 1, 131, {0, 2, 1, 3, 4}, 127},
        // Exchanges of position 0 with 1..4: 125, 127, 111, 111.
        {"swap tie", &swap_neighbourhood_scan,
         {{4, 1, 4}, {7, 5, 3}, {7, 3, 2}, {3, 8, 3}, {3, 1, 1}}, 0, 116, {3, 1, 2, 0, 4}, 111},
    };
    for (const Case& c : cases) {
        set_instance(c.times);
        sequence seq;
        std::iota(seq, seq + 5, 0);
        ASSERT_EQ(total_flowtime(seq), c.start) << c.what;
        EXPECT_EQ(c.scan(seq, c.pos, c.start), c.value) << c.what;
        EXPECT_EQ(first_jobs(seq, 5), c.expected) << c.what;
    }
}

TEST(NeighbourhoodScan, EqualValueIsNoImprovement) {
    // Identical jobs: every move gives the start value, so nothing moves.
    set_instance({{3, 4}, {3, 4}, {3, 4}, {3, 4}});
    sequence seq = {0, 1, 2, 3};
    const flowtime_t start = total_flowtime(seq);
    for (neighbourhood_scan scan : {&insertion_neighbourhood_scan, &swap_neighbourhood_scan}) {
        for (std::int32_t pos = 0; pos < 4; ++pos) {
            EXPECT_EQ(scan(seq, pos, start), start);
            EXPECT_EQ(first_jobs(seq, 4), (std::vector<job_t>{0, 1, 2, 3}));
        }
    }
}

using search_function = flowtime_t (*)(job_t*, flowtime_t);

// The returned value is the value of the sequence returned, never above the
// value given, and the sequence stays a permutation.
TEST(RandomOrderSearch, ResultMatchesItsSequence) {
    load_instance(0);
    for (search_function search : {&random_order_insertion_search, &random_order_swap_search, &alternating_local_search}) {
        sequence seq;
        std::iota(seq, seq + job_count, 0);
        std::reverse(seq, seq + job_count);
        const flowtime_t start = total_flowtime(seq);
        srand(100);
        const flowtime_t result = search(seq, start);
        EXPECT_LT(result, start);
        EXPECT_EQ(result, total_flowtime(seq));
        std::vector<job_t> jobs = first_jobs(seq, job_count);
        std::sort(jobs.begin(), jobs.end());
        for (int j = 0; j < job_count; ++j) EXPECT_EQ(jobs[j], j);
    }
}

TEST(AlternatingLocalSearch, LocalOptimumTakesTwoPassesOfDraws) {
    // The best order of the first six jobs of instance 0, found by
    // enumeration, admits no improving insertion or swap.
    load_instance(0);
    job_count = 6;
    sequence optimum;
    sequence perm;
    std::iota(perm, perm + 6, 0);
    flowtime_t best = NO_VALUE;
    do {
        const flowtime_t value = total_flowtime(perm);
        if (value < best) {
            best = value;
            std::copy(perm, perm + 6, optimum);
        }
    } while (std::next_permutation(perm, perm + 6));

    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        sequence seq;
        std::copy(optimum, optimum + 6, seq);
        srand(seed);
        EXPECT_EQ(alternating_local_search(seq, best), best);
        EXPECT_EQ(first_jobs(seq, 6), first_jobs(optimum, 6));
        // One uniform draw (with its retries), then one pass of each kind.
        srand(seed);
        uniform_draw(0.0, 1.0);
        for (int i = 0; i < 12; ++i) rand();
        const std::uint32_t expected_state = rand_state;
        srand(seed);
        alternating_local_search(seq, best);
        EXPECT_EQ(rand_state, expected_state) << "seed " << seed;
    }
}

}  // namespace
}  // namespace fsb

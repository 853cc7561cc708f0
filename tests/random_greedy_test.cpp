#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "construction/job_ordering.hpp"
#include "construction/random_greedy.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"

#include "instance_fixtures.hpp"

namespace fsb {
namespace {

using testing_support::set_random_instance;

// The number of rand() values one random_greedy call takes from the stream
// seeded with seed: the steps from the seeded state to the state it leaves.
int rand_values_consumed(std::uint32_t seed) {
    sequence ordering;
    sequence out;
    build_job_ordering(ordering_variant::blended, ordering);
    srand(seed);
    const flowtime_t value = random_greedy(ordering, out, 0);
    EXPECT_EQ(value, total_flowtime(out));
    const std::uint32_t after = rand_state;
    srand(seed);
    int steps = 0;
    while (rand_state != after) {
        rand();
        ++steps;
    }
    return steps;
}

// The values draws of n(n-1)/2 candidates take from the stream seeded with
// seed when every value in retried is thrown away and drawn again.
int values_for_draws(std::uint32_t seed, int n, const std::set<int>& retried) {
    srand(seed);
    int values = 0;
    for (int d = 0; d < n * (n - 1) / 2; ++d) {
        for (;;) {
            ++values;
            if (retried.count(rand()) == 0) break;
        }
    }
    return values;
}

TEST(RandomGreedy, InstanceZeroAlwaysStartsWithJobTwo) {
    load_instance(0);
    for (std::uint32_t seed : {100u, 101u, 102u, 103u, 104u}) {
        srand(seed);
        sequence out;
        const flowtime_t value = random_construction(out);
        EXPECT_EQ(out[0], 2);
        EXPECT_EQ(value, total_flowtime(out));
        std::vector<job_t> jobs(out, out + 20);
        std::sort(jobs.begin(), jobs.end());
        for (int j = 0; j < 20; ++j) EXPECT_EQ(jobs[j], j);
    }
}

TEST(RandomGreedy, TwoHundredJobsTakeOneValuePerCandidate) {
    load_instance(90);
    ASSERT_EQ(job_count, 200);
    EXPECT_EQ(rand_values_consumed(100), 200 * 199 / 2);
}

// Instance 0 draws 190 times from (0, 1). Seed 127 meets a 32767 among
// them and seed 402 a 0; each is drawn again, 191 values in all.
TEST(RandomGreedy, TwentyJobsRetryTheConstants) {
    load_instance(0);
    for (std::uint32_t seed : {127u, 402u}) {
        ASSERT_EQ(values_for_draws(seed, 20, {0, 32767}), 191) << seed;
        EXPECT_EQ(rand_values_consumed(seed), 191) << seed;
    }
}

// The draw bounds switch at 75 and 150 jobs. They show in the stream: (0, 1)
// redraws 0 and 32767, (0.5, 1) only 32767, (0.6, 0.9) nothing. For each
// size a seed is searched whose stream tells the three rules apart.
TEST(RandomGreedy, DrawBoundsFollowTheJobCount) {
    const std::vector<std::set<int>> rules = {{0, 32767}, {32767}, {}};
    const std::vector<std::pair<int, std::size_t>> cases = {{74, 0}, {75, 1}, {149, 1}, {150, 2}};
    for (const auto& [n, rule] : cases) {
        set_random_instance(n, 2, static_cast<std::uint32_t>(n));
        std::uint32_t seed = 1;
        for (;; ++seed) {
            const int a = values_for_draws(seed, n, rules[0]);
            const int b = values_for_draws(seed, n, rules[1]);
            const int c = values_for_draws(seed, n, rules[2]);
            if (a != b && b != c) break;
        }
        EXPECT_EQ(rand_values_consumed(seed), values_for_draws(seed, n, rules[rule])) << n;
    }
}

// The same seed gives the same sequence; the stream decides the sequence.
TEST(RandomGreedy, SeedDeterminesTheSequence) {
    load_instance(35);
    sequence first;
    sequence second;
    srand(7);
    const flowtime_t a = random_construction(first);
    srand(7);
    const flowtime_t b = random_construction(second);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(std::equal(first, first + job_count, second));
}

}  // namespace
}  // namespace fsb

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "construction/construction_workspace.hpp"
#include "construction/job_ordering.hpp"
#include "construction/random_greedy.hpp"
#include "evaluation/departure_cache.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "instances/instance.hpp"
#include "instances/random_stream.hpp"

#include "support/instance_fixtures.hpp"

namespace fsb {
namespace {

using testing_support::random_fixture_instance;

// The number of values one random_greedy call takes from the stream seeded
// with seed: the steps from the seeded state to the state it leaves.
int values_consumed(const instance& inst, std::uint32_t seed) {
    departure_cache cache(inst, evaluation_form::plain);
    construction_workspace workspace(inst);
    std::vector<job_t> ordering(inst.jobs());
    std::vector<job_t> out(inst.jobs());
    build_job_ordering(inst, workspace, ordering_variant::blended, ordering.data());
    random_stream rng(seed);
    const flowtime_t value = random_greedy(inst, workspace, rng, ordering.data(), out.data(), 0);
    EXPECT_EQ(value, total_flowtime(cache, out.data()));
    random_stream counter(seed);
    int steps = 0;
    while (counter.state() != rng.state()) {
        counter.draw();
        ++steps;
    }
    return steps;
}

// The values draws of n(n-1)/2 candidates take from the stream seeded with
// seed when every value in retried is thrown away and drawn again.
int values_for_draws(std::uint32_t seed, int n, const std::set<int>& retried) {
    random_stream rng(seed);
    int values = 0;
    for (int d = 0; d < n * (n - 1) / 2; ++d) {
        for (;;) {
            ++values;
            if (retried.count(rng.draw()) == 0) break;
        }
    }
    return values;
}

TEST(RandomGreedy, InstanceZeroAlwaysStartsWithJobTwo) {
    const instance inst = instance::benchmark(0);
    departure_cache cache(inst, evaluation_form::fast);
    construction_workspace workspace(inst);
    for (std::uint32_t seed : {100u, 101u, 102u, 103u, 104u}) {
        random_stream rng(seed);
        std::vector<job_t> out(20);
        const flowtime_t value = random_construction(cache, workspace, rng, out.data());
        EXPECT_EQ(out[0], 2);
        EXPECT_EQ(value, total_flowtime(cache, out.data()));
        std::sort(out.begin(), out.end());
        for (int j = 0; j < 20; ++j) EXPECT_EQ(out[j], j);
    }
}

TEST(RandomGreedy, TwoHundredJobsTakeOneValuePerCandidate) {
    const instance inst = instance::benchmark(90);
    ASSERT_EQ(inst.jobs(), 200);
    EXPECT_EQ(values_consumed(inst, 100), 200 * 199 / 2);
}

// Instance 0 draws 190 times from (0, 1). Seed 127 meets a 32767 among
// them and seed 402 a 0; each is drawn again, 191 values in all.
TEST(RandomGreedy, TwentyJobsRetryTheConstants) {
    const instance inst = instance::benchmark(0);
    for (std::uint32_t seed : {127u, 402u}) {
        ASSERT_EQ(values_for_draws(seed, 20, {0, 32767}), 191) << seed;
        EXPECT_EQ(values_consumed(inst, seed), 191) << seed;
    }
}

// The draw bounds switch at 75 and 150 jobs. They show in the stream: (0, 1)
// redraws 0 and 32767, (0.5, 1) only 32767, (0.6, 0.9) nothing. For each
// size a seed is searched whose stream tells the three rules apart.
TEST(RandomGreedy, DrawBoundsFollowTheJobCount) {
    const std::vector<std::set<int>> rules = {{0, 32767}, {32767}, {}};
    const std::vector<std::pair<int, std::size_t>> cases = {{74, 0}, {75, 1}, {149, 1}, {150, 2}};
    for (const auto& [n, rule] : cases) {
        const instance inst = random_fixture_instance(n, 2, static_cast<std::uint32_t>(n));
        std::uint32_t seed = 1;
        for (;; ++seed) {
            const int a = values_for_draws(seed, n, rules[0]);
            const int b = values_for_draws(seed, n, rules[1]);
            const int c = values_for_draws(seed, n, rules[2]);
            if (a != b && b != c) break;
        }
        EXPECT_EQ(values_consumed(inst, seed), values_for_draws(seed, n, rules[rule])) << n;
    }
}

// The same seed gives the same sequence; the stream decides the sequence.
TEST(RandomGreedy, SeedDeterminesTheSequence) {
    const instance inst = instance::benchmark(35);
    departure_cache cache(inst, evaluation_form::fast);
    construction_workspace workspace(inst);
    std::vector<job_t> first(inst.jobs());
    std::vector<job_t> second(inst.jobs());
    random_stream rng(7);
    const flowtime_t a = random_construction(cache, workspace, rng, first.data());
    random_stream again(7);
    const flowtime_t b = random_construction(cache, workspace, again, second.data());
    EXPECT_EQ(a, b);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace fsb

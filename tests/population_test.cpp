/*
 * Checks init_population where its settings, instance, generator and results are all process-wide.
 * The tests set the member count, load or write an instance and seed the generator, in that order,
 * before the call, then read the population and the best from the shared arrays. Expected members
 * come from replaying the key draws with the same seed, and the constructed member from a direct
 * call to the construction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "construction/multi_start_construction.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "harness/replication_result.hpp"
#include "population/population.hpp"
#include "population_fixtures.hpp"

namespace fsb {
namespace {

using testing::first_jobs;
using testing::set_instance;
using testing::state_after;
using testing::varnel_settings;

TEST(InitPopulation, ConstructedMemberAndKeySortedRandomMembers) {
    // Comes first because it sets greedy_weight and population_size, which must be in place before
    // the construction and the initialisation run.
    const varnel_settings settings(6);
    load_instance(0);
    const int n = job_count;
    sequence constructed;
    // Kept in a local sequence, so filling the population later cannot overwrite the expected
    // order.
    const flowtime_t constructed_value = multi_start_construction(constructed);

    // Members 1..5 list the jobs by falling key, one key drawn per job in job
    // order. The seed gives distinct keys, so the order is the plain sort.
    std::vector<std::vector<job_t>> expected_members;
    srand(100);
    for (int k = 1; k < 6; ++k) {
        std::vector<int> keys(n);
        for (int& key : keys) key = rand();
        std::vector<job_t> jobs(n);
        std::iota(jobs.begin(), jobs.end(), 0);
        // Keys 4, 8, 6 for jobs 0, 1, 2 would give the order 1, 2, 0.
        std::sort(jobs.begin(), jobs.end(), [&](job_t a, job_t b) { return keys[a] > keys[b]; });
        std::vector<int> sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "tied keys, member " << k;
        expected_members.push_back(jobs);
    }

    // The prediction above used up draws from the one shared generator, so it is seeded again to
    // give init_population the same keys.
    srand(100);
    init_population();
    EXPECT_EQ(rand_state, state_after(100, 5 * n));
    EXPECT_EQ(first_jobs(population[0], n), first_jobs(constructed, n));
    EXPECT_EQ(population_flowtime[0], constructed_value);
    int chosen = 0;
    for (int k = 0; k < 6; ++k) {
        if (k > 0) {
            EXPECT_EQ(first_jobs(population[k], n), expected_members[k - 1]) << "member " << k;
        }
        EXPECT_EQ(population_flowtime[k], total_flowtime(population[k])) << "member " << k;
        // Strictly smaller, so the first of several equal members stays chosen, as the copy into
        // the best is expected to do.
        if (population_flowtime[k] < population_flowtime[chosen]) chosen = k;
    }
    EXPECT_EQ(best_flowtime, population_flowtime[chosen]);
    EXPECT_EQ(first_jobs(best_sequence, n), first_jobs(population[chosen], n));
}

TEST(InitPopulation, TiesGoToTheConstructedMember) {
    const varnel_settings settings(6);
    // Identical jobs: every member has the same flowtime.
    set_instance({{4, 2, 7}, {4, 2, 7}, {4, 2, 7}, {4, 2, 7}, {4, 2, 7}, {4, 2, 7}});
    // The seed only has to yield at least one order unlike member 0, which the last check
    // confirms.
    srand(3);
    init_population();
    // Equal values are the precondition of the test; without them the best could be member 0 on
    // merit.
    for (int k = 1; k < 6; ++k) ASSERT_EQ(population_flowtime[k], population_flowtime[0]);
    EXPECT_EQ(first_jobs(best_sequence, 6), first_jobs(population[0], 6));
    // A random member that differs from member 0 shows the copy came from 0.
    bool some_member_differs = false;
    for (int k = 1; k < 6; ++k) some_member_differs |= first_jobs(population[k], 6) != first_jobs(population[0], 6);
    EXPECT_TRUE(some_member_differs);
}

TEST(InitPopulation, SingleMemberDrawsNothing) {
    const varnel_settings settings(1);
    load_instance(0);
    srand(5);
    init_population();
    // The state still equals the seed, so the constructed member took no draw.
    EXPECT_EQ(rand_state, 5u);
    EXPECT_EQ(best_flowtime, population_flowtime[0]);
    EXPECT_EQ(first_jobs(best_sequence, job_count), first_jobs(population[0], job_count));
}

}  // namespace
}  // namespace fsb

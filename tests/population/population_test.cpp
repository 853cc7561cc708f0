/*
 * Checks the starting population that init_population builds: member 0 comes from the construction
 * heuristic, the others from random keys, and the best is a copy of the member with the lowest
 * flowtime. The expected members are rebuilt independently from the same seed and compared entry
 * by entry. The state of the random stream is checked as well, because the search that follows
 * continues from it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "construction/construction_workspace.hpp"
#include "construction/multi_start_construction.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "population/population.hpp"
#include "population/varnel_context.hpp"
#include "support/population_fixtures.hpp"

namespace fsb {
namespace {

using testing::first_jobs;
using testing::make_instance;
using testing::settings_with;
using testing::state_after;

varnel_parameters with_members(position_t members) {
    varnel_parameters params;
    params.population_size = members;
    return params;
}

TEST(InitPopulation, ConstructedMemberAndKeySortedRandomMembers) {
    const instance inst = instance::benchmark(0);
    const int n = inst.jobs();
    std::vector<job_t> constructed(static_cast<std::size_t>(n));
    departure_cache cache(inst, evaluation_form::fast);
    construction_workspace workspace(inst);
    // Member 0 must match this result in both order and value, so the arguments here have to agree
    // with what init_population uses under default parameters.
    const flowtime_t constructed_value = multi_start_construction(cache, workspace, 0.35, constructed.data());

    // Members 1..5 list the jobs by falling key, one key drawn per job in job
    // order. The seed gives distinct keys, so the order is the plain sort.
    std::vector<std::vector<job_t>> expected_members;
    // Starts from the context's seed with nothing skipped, which is right only because building
    // member 0 takes no draws.
    random_stream keys_rng(100);
    for (int k = 1; k < 6; ++k) {
        std::vector<int> keys(n);
        for (int& key : keys) key = keys_rng.draw();
        std::vector<job_t> jobs(n);
        std::iota(jobs.begin(), jobs.end(), 0);
        // Keys 10, 30, 20 for jobs 0, 1, 2 would give the order 1, 2, 0.
        std::sort(jobs.begin(), jobs.end(), [&](job_t a, job_t b) { return keys[a] > keys[b]; });
        std::vector<int> sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        // Equal keys would leave the expected order open, since std::sort does not fix the order
        // of ties. In the sorted copy any tie is adjacent.
        ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "tied keys, member " << k;
        expected_members.push_back(jobs);
    }

    varnel_context ctx(inst, with_members(6), settings_with(100, 0));
    init_population(ctx);
    const population& members = ctx.members;
    // Five random members take n draws each; the constructed member and the evaluations take none.
    EXPECT_EQ(ctx.rng.state(), state_after(100, 5 * n));
    EXPECT_EQ(first_jobs(members.member(0), n), constructed);
    EXPECT_EQ(members.flowtime(0), constructed_value);
    int chosen = 0;
    for (int k = 0; k < 6; ++k) {
        if (k > 0) {
            EXPECT_EQ(first_jobs(members.member(k), n), expected_members[k - 1]) << "member " << k;
        }
        EXPECT_EQ(members.flowtime(k), total_flowtime(cache, members.member(k))) << "member " << k;
        // Strictly lower, so on equal values the earlier member stays chosen.
        if (members.flowtime(k) < members.flowtime(chosen)) chosen = k;
    }
    EXPECT_EQ(ctx.best.flowtime(), members.flowtime(chosen));
    EXPECT_EQ(ctx.best.sequence(), first_jobs(members.member(chosen), n));
}

TEST(InitPopulation, TiesGoToTheConstructedMember) {
    // Identical jobs: every member has the same flowtime.
    const instance inst = make_instance({{4, 2, 7}, {4, 2, 7}, {4, 2, 7}, {4, 2, 7}, {4, 2, 7}, {4, 2, 7}});
    varnel_context ctx(inst, with_members(6), settings_with(3, 0));
    init_population(ctx);
    const population& members = ctx.members;
    // Confirms the premise: without equal values the test would say nothing about ties.
    for (int k = 1; k < 6; ++k) ASSERT_EQ(members.flowtime(k), members.flowtime(0));
    EXPECT_EQ(ctx.best.sequence(), first_jobs(members.member(0), 6));
    // A random member that differs from member 0 shows the copy came from 0.
    bool some_member_differs = false;
    for (int k = 1; k < 6; ++k)
        some_member_differs |= first_jobs(members.member(k), 6) != first_jobs(members.member(0), 6);
    EXPECT_TRUE(some_member_differs);
}

TEST(InitPopulation, SingleMemberDrawsNothing) {
    const instance inst = instance::benchmark(0);
    varnel_context ctx(inst, with_members(1), settings_with(5, 0));
    init_population(ctx);
    // The state is still the seed, 5, as there is no random member to draw keys for.
    EXPECT_EQ(ctx.rng.state(), 5u);
    EXPECT_EQ(ctx.best.flowtime(), ctx.members.flowtime(0));
    EXPECT_EQ(ctx.best.sequence(), first_jobs(ctx.members.member(0), inst.jobs()));
}

}  // namespace
}  // namespace fsb

/*
 * Runs whole replications and checks that the result is a permutation, matches the flowtime stored
 * with it and is not worse than the constructed start; it also checks that solve rejects a largest
 * block of zero.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "blockinsertion/block_insertion_search.hpp"
#include "blockinsertion/tosken_context.hpp"
#include "blockinsertion/tosken_program.hpp"
#include "construction/construction_workspace.hpp"
#include "construction/multi_start_construction.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "support/blockinsertion_test_support.hpp"

namespace fsb {
namespace {

using block_insertion_testing::settings_with;

TEST(ToskenReplication, NeverWorseThanTheStartSolution) {
    const tosken_parameters params;
    for (int id : {0, 10, 30}) {
        const instance inst = instance::benchmark(id);
        departure_cache cache(inst, evaluation_form::fast);
        construction_workspace workspace(inst);
        std::vector<job_t> start(static_cast<std::size_t>(inst.jobs()));
        // The construction takes no random stream, so one start value serves as the upper bound
        // for both seeds. It uses the same greedy_weight as the replications below.
        const flowtime_t start_value = multi_start_construction(cache, workspace, params.greedy_weight, start.data());
        for (std::uint32_t seed : {100u, 101u}) {
            tosken_context ctx(inst, params, settings_with(seed, 2));
            tosken_replication(ctx);
            EXPECT_LE(ctx.current.flowtime(), start_value) << "instance " << id;
            // Recomputed with a cache outside the context, so a stored flowtime that no longer
            // fits its sequence shows up.
            EXPECT_EQ(total_flowtime(cache, ctx.current.jobs()), ctx.current.flowtime()) << "instance " << id;
            EXPECT_TRUE(block_insertion_testing::is_permutation_of_jobs(ctx.current.sequence()));
            EXPECT_TRUE(block_insertion_testing::is_permutation_of_jobs(ctx.reference_sequence));
        }
    }
}

TEST(ToskenReplication, RefusesALargestBlockOfNoJob) {
    tosken_parameters no_block;
    no_block.largest_block = 0;
    EXPECT_THROW(solve(instance::benchmark(0), no_block, settings_with(100, 1)), std::invalid_argument);
}

}  // namespace
}  // namespace fsb

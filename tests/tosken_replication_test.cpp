/*
 * Runs the replication on three instances with two seeds each, and checks the value and sequences
 * it leaves in globals against a multi-start construction and a fresh evaluation.
 */
#include <gtest/gtest.h>

#include <vector>

#include "blockinsertion/reference_sequence.hpp"
#include "blockinsertion/tosken_replication.hpp"
#include "blockinsertion_test_support.hpp"
#include "construction/greedy_construction.hpp"
#include "construction/multi_start_construction.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "harness/replication_result.hpp"
#include "harness/run_clock.hpp"

namespace fsb {
namespace {

TEST(ToskenReplication, NeverWorseThanTheStartSolution) {
    const double saved_weight = greedy_weight;
    greedy_weight = 0.55;
    iteration_budget = 2;
    for (int id : {0, 10, 30}) {
        load_instance(id);
        sequence start;
        // Built once per instance, so both seeds are held to the same bound.
        const flowtime_t start_value = multi_start_construction(start);
        for (std::uint32_t seed : {100u, 101u}) {
            srand(seed);
            run_start_tick = current_tick();
            tosken_replication();
            EXPECT_LE(best_flowtime, start_value) << "instance " << id;
            // Recomputing from the sequence catches a stored value that has drifted from it.
            EXPECT_EQ(total_flowtime(best_sequence), best_flowtime) << "instance " << id;
            EXPECT_TRUE(block_insertion_testing::is_permutation_of_jobs(best_sequence));
            EXPECT_TRUE(block_insertion_testing::is_permutation_of_jobs(reference_sequence));
        }
    }
    // EXPECT failures do not return, so this reset still runs; an ASSERT above could skip it and
    // leak the settings into later tests.
    iteration_budget = 0;
    greedy_weight = saved_weight;
}

}  // namespace
}  // namespace fsb

/*
 * Checks the block move in two ways: by how many random draws it makes, and against a slow version
 * that builds each trial as a whole sequence. Both versions read the current order from the global
 * best_sequence and draw from the global generator. The tests therefore shuffle first, call srand
 * next, and reseed before the slow version runs. Equal results then mean the same drawn places and
 * the same choice among them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "blockinsertion/block_move.hpp"
#include "blockinsertion_test_support.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "harness/replication_result.hpp"

namespace fsb {
namespace {

using block_insertion_testing::first_jobs;
using block_insertion_testing::shuffled_jobs;

TEST(BlockMove, TrialsPerSize) {
    struct size_case { int instance_id, job_count, block_size, trials; };
    // The number of trials is 3 * (n - block) / 10 in whole numbers, plus one. For 20 jobs and a
    // block of 16 that is 12 / 10 = 1, so 2 trials; for 500 jobs and a block of 1 it is 1497 / 10
    // = 149, so 150.
    const size_case cases[] = {
        {0, 20, 1, 6}, {0, 20, 16, 2}, {30, 50, 10, 13}, {110, 500, 1, 150}, {110, 500, 16, 146},
    };
    for (const size_case& c : cases) {
        load_instance(c.instance_id);
        ASSERT_EQ(job_count, c.job_count);
        shuffled_jobs(1, best_sequence);
        srand(100);
        const std::uint32_t before = rand_state;
        sequence out;
        block_move(c.block_size, out);
        EXPECT_EQ(block_trial_bound + 1, c.trials) << "n " << c.job_count << " block " << c.block_size;
        // One draw for the block start, one per trial.
        EXPECT_EQ(block_insertion_testing::draws_since(before), c.trials + 1);
    }
}

// The block move written plainly from its draws: every trial a whole
// sequence evaluated in full, the earliest of equal values kept.
std::vector<job_t> plain_block_move(int block_size, flowtime_t& value) {
    const int n = job_count;
    const int partial_length = n - block_size;
    // The start is at most partial_length - 1, which keeps the last job out of the block: with 20
    // jobs and a block of 5 it is at most 14, and the block ends at position 18.
    const int start = rand() % partial_length;
    const std::vector<job_t> current = first_jobs(best_sequence);
    const std::vector<job_t> block(current.begin() + start, current.begin() + start + block_size);
    std::vector<job_t> partial = current;
    partial.erase(partial.begin() + start, partial.begin() + start + block_size);
    value = NO_VALUE;
    std::vector<job_t> best;
    for (int t = 0; t <= 3 * partial_length / 10; ++t) {
        // q stays below the length of the shortened sequence, so some job still follows the block;
        // q equal to start restores the current order.
        const int q = rand() % partial_length;
        std::vector<job_t> trial = partial;
        trial.insert(trial.begin() + q, block.begin(), block.end());
        const flowtime_t v = total_flowtime(trial.data());
        if (v < value) {
            value = v;
            best = trial;
        }
    }
    return best;
}

TEST(BlockMove, BestOfTheDrawnPlaces) {
    load_instance(0);
    const int n = job_count;
    int put_back_at_start = 0;
    for (evaluation_form form : block_insertion_testing::BOTH_FORMS) {
        for (int block_size : {1, 5, 16}) {
            const block_insertion_testing::form_scope in_form(form);
            const int partial_length = n - block_size;
            for (std::uint32_t seed = 0; seed < 200; ++seed) {
                shuffled_jobs(seed + 1000, best_sequence);
                const std::vector<job_t> current = first_jobs(best_sequence);
                srand(seed);
                const int start = rand() % partial_length;
                // The draw above only reads the block start ahead; reseeding lets block_move make
                // the same draw itself.
                srand(seed);
                sequence out;
                const flowtime_t got = block_move(block_size, out);
                const std::uint32_t after = rand_state;
                // plain_block_move reads best_sequence again, so the comparison also relies on
                // block_move leaving it unchanged.
                srand(seed);
                flowtime_t expected_value = 0;
                EXPECT_EQ(first_jobs(out), plain_block_move(block_size, expected_value));
                EXPECT_EQ(got, expected_value);
                EXPECT_EQ(rand_state, after);
                EXPECT_EQ(total_flowtime(out), got);

                // The last job is never moved with the block, and the block never
                // ends the new sequence.
                const auto block_begin = std::find(out, out + n, current[static_cast<std::size_t>(start)]);
                EXPECT_LT(start + block_size, n);
                EXPECT_LT(block_begin - out + block_size, n);
                EXPECT_TRUE(std::equal(block_begin, block_begin + block_size, current.begin() + start));
                if (block_begin - out == start) {
                    ++put_back_at_start;
                    EXPECT_EQ(first_jobs(out), current);
                    EXPECT_EQ(got, total_flowtime(current.data()));
                }
            }
        }
    }
    // Without this count the checks for a block put back in its place could go unreached and the
    // test would still pass.
    EXPECT_GT(put_back_at_start, 0);
}

}  // namespace
}  // namespace fsb

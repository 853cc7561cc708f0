/*
 * Checks block_move in two ways: by counting the random draws it takes for given job and block
 * sizes, and by comparing it with plain_block_move, which repeats the same draws and evaluates
 * whole sequences. The comparison depends on both sides starting from equally seeded streams and
 * drawing in the same order, first the block start and then one place per trial. Sequence,
 * flowtime and final stream state must all agree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "blockinsertion/block_move.hpp"
#include "evaluation/departure_cache.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "support/blockinsertion_test_support.hpp"

namespace fsb {
namespace {

using block_insertion_testing::shuffled_jobs;

// plain_block_move writes the same fraction as the integer expression 3 * partial_length / 10, so
// the two have to change together.
constexpr double TRIAL_FRACTION = 0.3;

TEST(BlockMove, TrialsPerSize) {
    struct size_case {
        int instance_id, job_count, block_size, trials;
    };
    // The trial count is the bound plus one, because the bound itself is still a trial. With 20
    // jobs and a block of 16, four jobs remain, 0.3 * 4 = 1.2 is cut to 1, and two places are
    // tried.
    const size_case cases[] = {
        {0, 20, 1, 6}, {0, 20, 16, 2}, {30, 50, 10, 13}, {110, 500, 1, 150}, {110, 500, 16, 146},
    };
    for (const size_case& c : cases) {
        const instance inst = instance::benchmark(c.instance_id);
        ASSERT_EQ(inst.jobs(), c.job_count);
        departure_cache cache(inst, evaluation_form::fast);
        const std::vector<job_t> current = shuffled_jobs(1, inst.jobs());
        random_stream rng(100);
        std::vector<job_t> out(current.size());
        block_move(cache, rng, TRIAL_FRACTION, current.data(), c.block_size, out.data());
        EXPECT_EQ(block_trial_bound(c.job_count - c.block_size, TRIAL_FRACTION) + 1, c.trials)
            << "n " << c.job_count << " block " << c.block_size;
        // One draw for the block start, one per trial.
        EXPECT_EQ(block_insertion_testing::draws_since(100, rng.state()), c.trials + 1);
    }
}

// The block move written plainly from its draws: every trial a whole
// sequence evaluated in full, the earliest of equal values kept.
std::vector<job_t> plain_block_move(departure_cache& cache, random_stream& rng, const std::vector<job_t>& current,
                                    int block_size, flowtime_t& value) {
    const int n = static_cast<int>(current.size());
    const int partial_length = n - block_size;
    // The start stays below n - block_size, so the block ends before the last job: with 20 jobs
    // and a block of 5 it starts at 14 at the latest and ends at index 18.
    const int start = rng.draw() % partial_length;
    const std::vector<job_t> block(current.begin() + start, current.begin() + start + block_size);
    std::vector<job_t> partial = current;
    partial.erase(partial.begin() + start, partial.begin() + start + block_size);
    value = NO_VALUE;
    std::vector<job_t> best;
    for (int t = 0; t <= 3 * partial_length / 10; ++t) {
        // q never equals partial_length, so the block is not tried behind the last job; q == start
        // rebuilds the current sequence.
        const int q = rng.draw() % partial_length;
        std::vector<job_t> trial = partial;
        trial.insert(trial.begin() + q, block.begin(), block.end());
        const flowtime_t v = total_flowtime(cache, trial.data());
        if (v < value) {
            value = v;
            best = trial;
        }
    }
    return best;
}

TEST(BlockMove, BestOfTheDrawnPlaces) {
    const instance inst = instance::benchmark(0);
    const int n = inst.jobs();
    departure_cache plain_cache(inst, evaluation_form::plain);
    int put_back_at_start = 0;
    for (evaluation_form form : block_insertion_testing::BOTH_FORMS) {
        departure_cache cache(inst, form);
        for (int block_size : {1, 5, 16}) {
            const int partial_length = n - block_size;
            for (std::uint32_t seed = 0; seed < 200; ++seed) {
                const std::vector<job_t> current = shuffled_jobs(seed + 1000, n);
                // A separate stream repeats the first draw, which gives the block start without
                // advancing rng.
                const int start = random_stream(seed).draw() % partial_length;
                random_stream rng(seed);
                std::vector<job_t> out(current.size());
                const flowtime_t got = block_move(cache, rng, TRIAL_FRACTION, current.data(), block_size, out.data());
                random_stream plain_rng(seed);
                flowtime_t expected_value = 0;
                // plain_block_move fills expected_value and advances plain_rng, so this check has
                // to come before the two that read them.
                EXPECT_EQ(out, plain_block_move(plain_cache, plain_rng, current, block_size, expected_value));
                EXPECT_EQ(got, expected_value);
                EXPECT_EQ(rng.state(), plain_rng.state());
                EXPECT_EQ(total_flowtime(cache, out.data()), got);

                // The last job is never moved with the block, and the block never
                // ends the new sequence.
                const auto block_begin = std::find(out.begin(), out.end(), current[static_cast<std::size_t>(start)]);
                EXPECT_LT(start + block_size, n);
                EXPECT_LT(block_begin - out.begin() + block_size, n);
                EXPECT_TRUE(std::equal(block_begin, block_begin + block_size, current.begin() + start));
                if (block_begin - out.begin() == start) {
                    ++put_back_at_start;
                    EXPECT_EQ(out, current);
                    EXPECT_EQ(got, total_flowtime(cache, current.data()));
                }
            }
        }
    }
    // Without this, the checks in the put-back branch could pass simply by never being reached.
    EXPECT_GT(put_back_at_start, 0);
}

}  // namespace
}  // namespace fsb

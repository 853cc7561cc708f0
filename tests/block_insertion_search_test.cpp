#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "blockinsertion/acceptance_temperature.hpp"
#include "blockinsertion/block_insertion_search.hpp"
#include "blockinsertion/reference_sequence.hpp"
#include "blockinsertion_test_support.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "harness/replication_result.hpp"
#include "harness/run_clock.hpp"

namespace fsb {
namespace {

using block_insertion_testing::first_jobs;
using block_insertion_testing::shuffled_jobs;

// Restores the clock-driven budget and the steady clock after each test.
class BlockInsertionSearch : public ::testing::Test {
protected:
    void TearDown() override {
        iteration_budget = 0;
        set_tick_source(nullptr);
    }
};

std::uint64_t counted_ticks = 0;
std::uint64_t counting_tick() { return ++counted_ticks; }

// The state the replication step leaves before the search: the start
// solution in best_sequence and, as the visiting order, in reference_sequence.
void start_from(const std::vector<job_t>& start) {
    std::copy(start.begin(), start.end(), best_sequence);
    std::copy(start.begin(), start.end(), reference_sequence);
    best_flowtime = total_flowtime(best_sequence);
}

std::vector<job_t> shuffled_start(std::uint32_t seed) {
    sequence seq;
    shuffled_jobs(seed, seq);
    return first_jobs(seq);
}

std::vector<job_t> identity_start() {
    std::vector<job_t> seq(static_cast<std::size_t>(job_count));
    for (int j = 0; j < job_count; ++j) seq[static_cast<std::size_t>(j)] = static_cast<job_t>(j);
    return seq;
}

TEST_F(BlockInsertionSearch, NothingBetterKeepsTheStartValueAndItsTime) {
    // Every sequence of identical jobs has the same flowtime: no candidate
    // improves, nearly all are accepted as equal.
    block_insertion_testing::set_identical_jobs(20, 2, 5);
    const std::vector<job_t> start = identity_start();
    start_from(start);
    const flowtime_t start_value = best_flowtime;
    counted_ticks = 0;
    set_tick_source(&counting_tick);
    iteration_budget = 3;
    srand(100);
    block_insertion_search();
    EXPECT_EQ(best_flowtime, start_value);
    EXPECT_TRUE(block_insertion_testing::is_permutation_of_jobs(best_sequence));
    EXPECT_EQ(best_found_tick, 1.0);  // the tick read when the search started
    EXPECT_EQ(first_jobs(reference_sequence), start);
}

TEST_F(BlockInsertionSearch, ReferenceFollowsOnlyStrictImprovements) {
    block_insertion_testing::set_identical_jobs(20, 2, 5);
    const std::vector<job_t> start = identity_start();
    start_from(start);
    srand(100);
    block_insertion_pass(acceptance_temperature(0.2));
    EXPECT_NE(first_jobs(best_sequence), start);  // equal candidates were accepted
    EXPECT_EQ(first_jobs(reference_sequence), start);

    load_instance(0);
    const std::vector<job_t> shuffled = shuffled_start(5);
    start_from(shuffled);
    const flowtime_t start_value = best_flowtime;
    srand(100);
    block_insertion_pass(acceptance_temperature(0.2));
    EXPECT_NE(first_jobs(reference_sequence), shuffled);
    EXPECT_TRUE(block_insertion_testing::is_permutation_of_jobs(reference_sequence));
    EXPECT_LT(total_flowtime(reference_sequence), start_value);
}

// Result of a whole search from a shuffled start of instance 0.
struct search_outcome {
    std::vector<job_t> best;
    flowtime_t value;
    std::uint32_t stream;
};

search_outcome search_from(std::uint32_t start_seed) {
    start_from(shuffled_start(start_seed));
    srand(100);
    run_start_tick = current_tick();
    block_insertion_search();
    return {first_jobs(best_sequence), best_flowtime, rand_state};
}

TEST_F(BlockInsertionSearch, SpentBudgetRunsExactlyOnePass) {
    load_instance(0);
    time_limit_ms = 0.0;  // spent before the search starts
    const search_outcome spent = search_from(3);
    iteration_budget = 1;
    const search_outcome one_pass = search_from(3);
    iteration_budget = 2;
    const search_outcome two_passes = search_from(3);
    EXPECT_EQ(spent.best, one_pass.best);
    EXPECT_EQ(spent.value, one_pass.value);
    EXPECT_EQ(spent.stream, one_pass.stream);
    EXPECT_NE(spent.stream, two_passes.stream);
}

// Nineteen short jobs and one very long one: the long job raises the
// temperature so far that small losses among the short jobs are often
// accepted, and the current solution wanders above the best one.
void set_hot_instance() {
    std::vector<int> times;
    for (int j = 0; j < 19; ++j)
        for (int k = 0; k < 2; ++k) times.push_back((j * 7 + k * 3) % 9 + 1);
    times.push_back(30000);
    times.push_back(30000);
    block_insertion_testing::set_instance(20, 2, times);
}

TEST_F(BlockInsertionSearch, EndsWithTheBestEndOfPassSolution) {
    // Walks passes by hand until the current solution at the end of a pass
    // is worse than one recorded earlier; a search of that many passes must
    // give back the earlier one.
    set_hot_instance();
    const double temperature = acceptance_temperature(0.2);
    for (std::uint32_t seed = 100; seed < 110; ++seed) {
        start_from(shuffled_start(seed));
        std::vector<job_t> incumbent = first_jobs(best_sequence);
        flowtime_t incumbent_value = best_flowtime;
        srand(seed);
        for (int passes = 1; passes <= 30; ++passes) {
            block_insertion_pass(temperature);
            if (best_flowtime < incumbent_value) {
                incumbent_value = best_flowtime;
                incumbent = first_jobs(best_sequence);
            } else if (best_flowtime > incumbent_value) {
                iteration_budget = passes;
                start_from(shuffled_start(seed));
                const flowtime_t start_value = best_flowtime;
                srand(seed);
                block_insertion_search();
                EXPECT_EQ(best_flowtime, incumbent_value);
                EXPECT_EQ(first_jobs(best_sequence), incumbent);
                EXPECT_EQ(total_flowtime(best_sequence), best_flowtime);
                EXPECT_LE(best_flowtime, start_value);
                return;
            }
        }
    }
    FAIL() << "no pass ended worse than an earlier one";
}

}  // namespace
}  // namespace fsb

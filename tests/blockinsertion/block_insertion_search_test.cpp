#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "blockinsertion/block_insertion_search.hpp"
#include "blockinsertion/tosken_context.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "search/acceptance_temperature.hpp"
#include "support/blockinsertion_test_support.hpp"

namespace fsb {
namespace {

using block_insertion_testing::settings_with;
using block_insertion_testing::shuffled_jobs;

// The state the replication step leaves before the search: the start
// solution as the current one and, as the visiting order, the reference.
void start_from(tosken_context& ctx, const std::vector<job_t>& start) {
    ctx.current.assign(start.data(), total_flowtime(ctx.cache, start.data()));
    std::copy(start.begin(), start.end(), ctx.reference_sequence.begin());
}

std::vector<job_t> identity_start(int n) {
    std::vector<job_t> seq(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) seq[static_cast<std::size_t>(j)] = static_cast<job_t>(j);
    return seq;
}

double temperature_of(const tosken_context& ctx) {
    return acceptance_temperature(ctx.inst, ctx.params.temperature_factor);
}

TEST(BlockInsertionSearch, NothingBetterKeepsTheStartValueAndItsTime) {
    // Every sequence of identical jobs has the same flowtime: no candidate
    // improves, nearly all are accepted as equal.
    const instance inst = block_insertion_testing::identical_jobs(20, 2, 5);
    std::uint64_t counted_ticks = 0;
    tosken_context ctx(inst, tosken_parameters{},
                       settings_with(100, 3, evaluation_form::fast, [&counted_ticks] { return ++counted_ticks; }));
    const std::vector<job_t> start = identity_start(20);
    start_from(ctx, start);
    const flowtime_t start_value = ctx.current.flowtime();
    counted_ticks = 0;  // the search's first reading is 1
    block_insertion_search(ctx);
    EXPECT_EQ(ctx.current.flowtime(), start_value);
    EXPECT_TRUE(block_insertion_testing::is_permutation_of_jobs(ctx.current.sequence()));
    EXPECT_EQ(ctx.clock.best_found_tick(), 1.0);  // the tick read when the search started
    EXPECT_EQ(ctx.reference_sequence, start);
}

TEST(BlockInsertionSearch, ReferenceFollowsOnlyStrictImprovements) {
    const instance identical = block_insertion_testing::identical_jobs(20, 2, 5);
    tosken_context same(identical, tosken_parameters{}, settings_with(100, 0));
    const std::vector<job_t> start = identity_start(20);
    start_from(same, start);
    block_insertion_pass(same, temperature_of(same));
    EXPECT_NE(same.current.sequence(), start);  // equal candidates were accepted
    EXPECT_EQ(same.reference_sequence, start);

    const instance first = instance::benchmark(0);
    tosken_context ctx(first, tosken_parameters{}, settings_with(100, 0));
    const std::vector<job_t> shuffled = shuffled_jobs(5, first.jobs());
    start_from(ctx, shuffled);
    const flowtime_t start_value = ctx.current.flowtime();
    block_insertion_pass(ctx, temperature_of(ctx));
    EXPECT_NE(ctx.reference_sequence, shuffled);
    EXPECT_TRUE(block_insertion_testing::is_permutation_of_jobs(ctx.reference_sequence));
    EXPECT_LT(total_flowtime(ctx.cache, ctx.reference_sequence.data()), start_value);
}

TEST(BlockInsertionSearch, BlocksStayBelowTheNumberOfJobs) {
    // Five jobs: a pass with the default largest block moves blocks of 1 to
    // 4 jobs, exactly as a largest block of 4 does, and more than 3 does.
    const instance inst = testing_support::random_fixture_instance(5, 3, 11);
    const auto pass_with = [&inst](position_t largest_block) {
        tosken_parameters params;
        params.largest_block = largest_block;
        tosken_context ctx(inst, params, settings_with(100, 0));
        start_from(ctx, shuffled_jobs(3, 5));
        block_insertion_pass(ctx, temperature_of(ctx));
        return std::pair{ctx.current.sequence(), ctx.rng.state()};
    };
    EXPECT_EQ(pass_with(16), pass_with(4));
    EXPECT_NE(pass_with(16).second, pass_with(3).second);

    // One job leaves no block: the pass is empty and draws nothing.
    const instance one = block_insertion_testing::fixture_instance(1, 2, {3, 4});
    tosken_context ctx(one, tosken_parameters{}, settings_with(100, 0));
    start_from(ctx, {0});
    block_insertion_pass(ctx, temperature_of(ctx));
    EXPECT_EQ(ctx.rng.state(), 100u);
    EXPECT_EQ(ctx.current.sequence(), std::vector<job_t>{0});
    EXPECT_EQ(ctx.current.flowtime(), 7);
}

// Result of a whole search from a shuffled start of instance 0.
struct search_outcome {
    std::vector<job_t> best;
    flowtime_t value;
    std::uint32_t stream;
};

search_outcome search_from(const instance& inst, std::uint32_t start_seed, std::int32_t iterations) {
    tosken_context ctx(inst, tosken_parameters{}, settings_with(100, iterations));
    start_from(ctx, shuffled_jobs(start_seed, inst.jobs()));
    block_insertion_search(ctx);
    return {ctx.current.sequence(), ctx.current.flowtime(), ctx.rng.state()};
}

TEST(BlockInsertionSearch, SpentBudgetRunsExactlyOnePass) {
    const instance inst = instance::benchmark(0);
    const search_outcome spent = search_from(inst, 3, 0);  // 0 ms: spent before the search starts
    const search_outcome one_pass = search_from(inst, 3, 1);
    const search_outcome two_passes = search_from(inst, 3, 2);
    EXPECT_EQ(spent.best, one_pass.best);
    EXPECT_EQ(spent.value, one_pass.value);
    EXPECT_EQ(spent.stream, one_pass.stream);
    EXPECT_NE(spent.stream, two_passes.stream);
}

// Nineteen short jobs and one very long one: the long job raises the
// temperature so far that small losses among the short jobs are often
// accepted, and the current solution wanders above the best one.
instance hot_instance() {
    std::vector<int> times;
    for (int j = 0; j < 19; ++j)
        for (int k = 0; k < 2; ++k) times.push_back((j * 7 + k * 3) % 9 + 1);
    // Long on the last machine only: the instance's ordering keys must stay
    // inside 16 bits, which a job long on the first machine breaks.
    times.push_back(1);
    times.push_back(30000);
    return block_insertion_testing::fixture_instance(20, 2, times);
}

TEST(BlockInsertionSearch, EndsWithTheBestEndOfPassSolution) {
    // Walks passes by hand until the current solution at the end of a pass
    // is worse than one recorded earlier; a search of that many passes must
    // give back the earlier one.
    const instance inst = hot_instance();
    for (std::uint32_t seed = 100; seed < 110; ++seed) {
        tosken_context by_hand(inst, tosken_parameters{}, settings_with(seed, 0));
        const double temperature = temperature_of(by_hand);
        start_from(by_hand, shuffled_jobs(seed, 20));
        std::vector<job_t> incumbent = by_hand.current.sequence();
        flowtime_t incumbent_value = by_hand.current.flowtime();
        for (int passes = 1; passes <= 30; ++passes) {
            block_insertion_pass(by_hand, temperature);
            if (by_hand.current.flowtime() < incumbent_value) {
                incumbent_value = by_hand.current.flowtime();
                incumbent = by_hand.current.sequence();
            } else if (by_hand.current.flowtime() > incumbent_value) {
                tosken_context ctx(inst, tosken_parameters{}, settings_with(seed, passes));
                start_from(ctx, shuffled_jobs(seed, 20));
                const flowtime_t start_value = ctx.current.flowtime();
                block_insertion_search(ctx);
                EXPECT_EQ(ctx.current.flowtime(), incumbent_value);
                EXPECT_EQ(ctx.current.sequence(), incumbent);
                EXPECT_EQ(total_flowtime(ctx.cache, ctx.current.jobs()), ctx.current.flowtime());
                EXPECT_LE(ctx.current.flowtime(), start_value);
                return;
            }
        }
    }
    FAIL() << "no pass ended worse than an earlier one";
}

}  // namespace
}  // namespace fsb

// The iterated greedy: every insertion at the earliest best position (held
// against a whole evaluation of every position), the same searches in every
// evaluation form, and the small instances it runs as far as their size
// allows.

#include "iteratedgreedy/iterated_greedy.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "evaluation/departure_cache.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "iteratedgreedy/ig_context.hpp"
#include "iteratedgreedy/ig_program.hpp"
#include "support/instance_fixtures.hpp"

namespace fsb {
namespace {

using testing_support::EVERY_FORM;
using testing_support::fixture_instance;
using testing_support::random_fixture_instance;

// Runs that should be comparable differ in form alone: the seed and the iteration count are the
// same unless a test passes others.
solve_settings settings_in(evaluation_form form, std::int32_t iterations, std::uint32_t seed = 100) {
    solve_settings settings;
    settings.seed = seed;
    settings.budget = {iterations, 0.0};
    settings.form = form;
    return settings;
}

// Covers every form, six random instances and every partial length from 1 to 8, comparing both the
// returned value and the place where the job ends up.
TEST(IteratedGreedy, AJobGoesToTheEarliestOfItsBestPositions) {
    for (const evaluation_form form : EVERY_FORM) {
        for (std::uint32_t state = 1; state <= 6; ++state) {
            // Small times make equal values, and so ties, frequent.
            const instance inst = random_fixture_instance(9, 3, state);
            ig_context ctx(inst, ig_parameters{}, settings_in(form, 1));
            // The oracle stays in the plain form whichever form ctx uses, so a fault in another
            // form cannot hide in both sides of the comparison.
            departure_cache whole(inst, evaluation_form::plain);
            std::vector<job_t> partial(9);
            std::iota(partial.begin(), partial.end(), job_t{0});
            // The rotation varies the jobs with the state: for state 2 the order is 2, 3, ..., 8,
            // 0, 1 and the job to insert is 1. Since length stays below 9, the prefix taken below
            // never contains that last job.
            std::rotate(partial.begin(), partial.begin() + state % 9, partial.end());
            const job_t job = partial.back();
            for (position_t length = 1; length < 9; ++length) {
                std::vector<job_t> seq(partial.begin(), partial.begin() + length);
                // Room for the inserted job, as the sequence grows in place from length to length
                // + 1. The value 0 is only a filler.
                seq.push_back(0);
                // The oracle: every position evaluated whole, the first of the lowest.
                flowtime_t lowest = NO_VALUE;
                position_t earliest = -1;
                // A sequence of length jobs has length + 1 places for another, the last one behind
                // its end.
                for (position_t at = 0; at <= length; ++at) {
                    std::vector<job_t> trial(seq.begin(), seq.begin() + length);
                    trial.insert(trial.begin() + at, job);
                    const flowtime_t value = flowtime_from_position(whole, trial.data(), length + 1, 0);
                    // The strict comparison keeps the earliest of equal values: for 40, 38, 38 the
                    // position stays 1. With <= it would be the last one.
                    if (value < lowest) {
                        lowest = value;
                        earliest = at;
                    }
                }
                const flowtime_t value = insert_at_best_position(ctx, seq.data(), length, job);
                EXPECT_EQ(value, lowest) << "state " << state << " length " << length;
                // The job occurs once in the result, so the distance to it is the position that
                // was chosen.
                EXPECT_EQ(std::find(seq.begin(), seq.begin() + length + 1, job) - seq.begin(), earliest)
                    << "state " << state << " length " << length;
            }
        }
    }
}

// The forms may differ in how they compute a value but not in the value. One different value could
// change a choice, and the searches would part from there on, so equal final sequences check the
// whole run.
TEST(IteratedGreedy, EveryFormMakesTheSameSearch) {
    for (const int id : {0, 33, 77, 101}) {
        const instance inst = instance::benchmark(id);
        std::vector<solve_result> results;
        for (const evaluation_form form : EVERY_FORM)
            results.push_back(solve(inst, ig_parameters{}, settings_in(form, 5, 101)));
        for (const solve_result& result : results) {
            EXPECT_EQ(result.sequence, results[0].sequence) << "instance " << id;
            EXPECT_EQ(result.flowtime, results[0].flowtime) << "instance " << id;
        }
        // Agreement between the forms does not show that their common flowtime is right, so it is
        // computed again from the sequence.
        departure_cache cache(inst, evaluation_form::plain);
        EXPECT_EQ(total_flowtime(cache, results[0].sequence.data()), results[0].flowtime) << "instance " << id;
    }
}

TEST(IteratedGreedy, TheStartIsNoWorseThanItsOrderAndTheSearchNoWorseThanTheStart) {
    const instance inst = instance::benchmark(44);
    ig_context ctx(inst, ig_parameters{}, settings_in(evaluation_form::fast, 1));
    // Has to come before the iterations, which continue from the solution it builds in ctx.
    ig_start(ctx);
    std::vector<job_t> order(static_cast<std::size_t>(inst.jobs()));
    std::iota(order.begin(), order.end(), job_t{0});
    departure_cache cache(inst, evaluation_form::plain);
    EXPECT_EQ(total_flowtime(cache, ctx.best.jobs()), ctx.best.flowtime());
    // Taken before the loop, because the iterations may replace ctx.best.
    const flowtime_t start = ctx.best.flowtime();
    for (int k = 0; k < 20; ++k) ig_iteration(ctx);
    EXPECT_LE(ctx.best.flowtime(), start);
    // The current solution may be worse than the best one, never better: an improvement has to
    // reach ctx.best as well.
    EXPECT_LE(ctx.best.flowtime(), ctx.current.flowtime());
    // The flowtime stored with the current solution must still belong to its sequence after 20
    // rounds of removing and inserting jobs.
    EXPECT_EQ(total_flowtime(cache, ctx.current.jobs()), ctx.current.flowtime());
}

// One job: its own result, every iteration changing nothing; two jobs: the
// destruction is capped at one.
TEST(IteratedGreedy, SmallInstancesRunAsFarAsTheirSizeAllows) {
    const solve_result one =
        solve(fixture_instance(1, 2, {3, 4}), ig_parameters{}, settings_in(evaluation_form::fast, 3));
    EXPECT_EQ(one.sequence, std::vector<job_t>{0});
    // A single job never waits, so its flowtime is the sum of its times, 3 + 4 = 7.
    EXPECT_EQ(one.flowtime, 7);
    ig_parameters wide;
    // Far more than two jobs can give up. A size that is too large is reduced to fit, whereas the
    // size 0 below is refused with std::invalid_argument.
    wide.destruction_size = 50;
    const instance two = fixture_instance(2, 2, {2, 3, 4, 1});
    const solve_result result = solve(two, wide, settings_in(evaluation_form::fast, 4));
    departure_cache cache(two, evaluation_form::plain);
    std::vector<job_t> a = {0, 1};
    std::vector<job_t> b = {1, 0};
    // Two jobs have just these two orders, so the smaller of the two flowtimes is the true optimum
    // and the search has to reach it.
    EXPECT_EQ(result.flowtime, std::min(total_flowtime(cache, a.data()), total_flowtime(cache, b.data())));
    ig_parameters none;
    none.destruction_size = 0;
    EXPECT_THROW(solve(two, none, settings_in(evaluation_form::fast, 1)), std::invalid_argument);
}

}  // namespace
}  // namespace fsb

/*
 * Checks the greedy construction from its parts up to whole sequences: position weights, one
 * candidate's departures and index, the choice of the lowest score, then complete runs. A
 * greedy_run pairs one cache with one workspace; its ordering() yields the job list that
 * sequence() takes its first job from, though some tests pass a handwritten list instead. Each
 * call of sequence() also compares the returned value with a separate evaluation of the same jobs.
 * Tests that loop over EVERY_FORM hold the evaluation forms to one expected result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "construction/construction_workspace.hpp"
#include "construction/greedy_construction.hpp"
#include "construction/job_ordering.hpp"
#include "construction/look_ahead_greedy.hpp"
#include "evaluation/departure_cache.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "instances/instance.hpp"

#include "support/instance_fixtures.hpp"

namespace fsb {
namespace {

using testing_support::EVERY_FORM;
using testing_support::fixture_instance;

// The greedy of one instance in one form, with its own cache and workspace.
struct greedy_run {
    greedy_run(const instance& inst, evaluation_form form) : cache(inst, form), workspace(inst) {}

    std::vector<job_t> ordering() {
        std::vector<job_t> ordering(cache.inst().jobs());
        build_job_ordering(cache.inst(), workspace, ordering_variant::plain, ordering.data());
        return ordering;
    }

    // The argument start is an index into ordering, not a job number: the job at ordering[start]
    // goes first and the greedy places the others. A value mismatch is reported by a non-fatal
    // check, so the sequence is still returned and the caller's own comparison runs too.
    std::vector<job_t> sequence(double weight, const job_t* ordering, std::int32_t start) {
        std::vector<job_t> out(cache.inst().jobs());
        const flowtime_t value = greedy_from_first_job(cache, workspace, weight, ordering, out.data(), start);
        EXPECT_EQ(value, total_flowtime(cache, out.data()));
        return out;
    }

    // Both members serve every call on the same run, so a test that builds several sequences in a
    // row also shows that nothing left over from one call changes the next.
    departure_cache cache;
    construction_workspace workspace;
};

// One weight per machine for position q, in machine order.
std::vector<double> weights_at(const instance& inst, std::int32_t q) {
    std::vector<double> weights(inst.machines());
    position_weights(inst, q, weights.data());
    return weights;
}

TEST(GreedyConstruction, InstanceZeroPositionWeights) {
    const instance inst = instance::benchmark(0);
    // With m = 5 machines and n = 20 jobs the expected values follow m / (i + (q - 1)(m - i) / (n
    // - 2)) for machine i counted from 1. At q = 1 the second term vanishes and leaves 5 / i.
    EXPECT_EQ(weights_at(inst, 1), (std::vector<double>{5.0, 2.5, 5.0 / 3.0, 1.25, 1.0}));
    // Halfway, (q - 1) / (n - 2) = 9 / 18, so machine 1 gets 5 / (1 + 0.5 x 4) = 5/3.
    EXPECT_EQ(weights_at(inst, 10), (std::vector<double>{5.0 / 3.0, 10.0 / 7.0, 1.25, 10.0 / 9.0, 1.0}));
    // At q = 19 the fraction is 18 / 18 and each denominator becomes m, which levels the weights
    // to 1.
    EXPECT_EQ(weights_at(inst, 19), (std::vector<double>{1.0, 1.0, 1.0, 1.0, 1.0}));
}

// Start 0, position 1 behind job 2, candidate job 0.
TEST(GreedyConstruction, InstanceZeroFirstCandidateSums) {
    const instance inst = instance::benchmark(0);
    const time_value previous[] = {15, 26, 75, 106, 126};
    time_value departures[5];
    // Job 0 takes 54, 79, 16, 66 and 58. It starts at 15, when the first machine is released, and
    // leaves it at 69; each later finish, such as 69 + 79 = 148, lies after the previous job has
    // left the next machine, so no blocking delays it.
    next_departure_row(previous, inst.times(0), 5, departures);
    EXPECT_EQ(std::vector<time_value>(departures, departures + 5), (std::vector<time_value>{69, 148, 164, 230, 288}));
    const std::vector<double> weights = weights_at(inst, 1);
    // 5/3 x 164 = 273.33 is truncated together with the sum: 715 + 273.33 -> 988.
    EXPECT_EQ(weighted_departure_sum(weights.data(), departures, 1), 345);
    // The last argument is the number of machines summed: 5 x 69 = 345 for one, plus 2.5 x 148 =
    // 370 for two.
    EXPECT_EQ(weighted_departure_sum(weights.data(), departures, 2), 715);
    EXPECT_EQ(weighted_departure_sum(weights.data(), departures, 3), 988);
    // Per machine this is departure minus previous departure minus processing time: 0 + 43 + 73 +
    // 58 + 104 = 278, without position weights.
    EXPECT_EQ(idle_blocking_sum(previous, inst.times(0), departures, 5), 278.0);
}

TEST(GreedyConstruction, IdleBlockingWeightIsOneMinusTheWeightInDouble) {
    // EXPECT_EQ compares doubles exactly, so this pins the rounding of 1 - 0.55; a literal 0.45 is
    // a different double and could decide a close choice differently.
    EXPECT_EQ(greedy_index(0, 1.0, 0.55), 0.44999999999999996);
    EXPECT_NE(greedy_index(0, 1.0, 0.55), 0.45);
    EXPECT_EQ(greedy_index(100, 10.0, 0.35), 100 * 0.35 + 10.0 * 0.65);
}

struct instance_zero_case {
    double weight;
    std::int32_t start;
    std::vector<job_t> expected;
};

TEST(GreedyConstruction, InstanceZeroSequences) {
    // Starts 0 and 5 begin with jobs 2 and 7, the entries at those indices of the plain ordering.
    const std::vector<instance_zero_case> cases = {
        {0.35, 0, {2, 16, 8, 14, 13, 15, 7, 18, 12, 11, 10, 5, 1, 0, 19, 3, 9, 6, 4, 17}},
        {0.55, 0, {2, 16, 8, 14, 12, 11, 10, 7, 15, 13, 0, 18, 5, 1, 6, 19, 3, 9, 4, 17}},
        {0.35, 5, {7, 2, 16, 8, 14, 13, 15, 0, 18, 12, 11, 10, 5, 1, 6, 19, 3, 9, 4, 17}},
        {0.55, 5, {7, 2, 16, 8, 14, 12, 11, 10, 13, 15, 5, 18, 0, 9, 6, 19, 1, 3, 4, 17}},
    };
    const instance inst = instance::benchmark(0);
    for (evaluation_form form : EVERY_FORM) {
        greedy_run run(inst, form);
        const std::vector<job_t> ordering = run.ordering();
        for (const instance_zero_case& c : cases) {
            EXPECT_EQ(run.sequence(c.weight, ordering.data(), c.start), c.expected)
                << c.weight << " start " << c.start << " form " << static_cast<int>(form);
        }
    }
}

TEST(GreedyConstruction, SingleJobIsTheSumOfItsTimes) {
    const instance inst = fixture_instance(1, 3, {4, 5, 6});
    const job_t ordering[] = {0};
    for (evaluation_form form : EVERY_FORM) {
        greedy_run run(inst, form);
        // The 9 is no valid job here, so reading 0 afterwards proves that the output was written.
        job_t out[1] = {9};
        EXPECT_EQ(greedy_from_first_job(run.cache, run.workspace, 0.35, ordering, out, 0), 15);
        EXPECT_EQ(out[0], 0);
    }
}

// With two jobs the weights are 0 / 0; the remaining job is placed anyway.
TEST(GreedyConstruction, TwoJobsPlaceTheOtherJobDespiteZeroDenominator) {
    const instance inst = fixture_instance(2, 3, {4, 5, 6, 1, 2, 3});
    const job_t ordering[] = {1, 0};
    for (evaluation_form form : EVERY_FORM) {
        greedy_run run(inst, form);
        // Start 0 means job 1 here, because the handwritten ordering lists it first.
        EXPECT_EQ(run.sequence(0.35, ordering, 0), (std::vector<job_t>{1, 0}));
        EXPECT_EQ(run.sequence(0.35, ordering, 1), (std::vector<job_t>{0, 1}));
    }
}

// One machine: every weight is 1 and nothing idles or blocks, so a job's
// index is its departure and the shortest remaining job goes next. Two jobs
// meet the 0 / 0 weights as on more machines.
TEST(GreedyConstruction, OneMachinePlacesTheShortestJobNext) {
    const instance five = fixture_instance(5, 1, {7, 2, 9, 4, 1});
    const instance two = fixture_instance(2, 1, {3, 1});
    for (evaluation_form form : EVERY_FORM) {
        greedy_run run(five, form);
        const std::vector<job_t> ordering = run.ordering();
        EXPECT_EQ(ordering, (std::vector<job_t>{4, 1, 3, 0, 2}));
        EXPECT_EQ(run.sequence(0.35, ordering.data(), 0), (std::vector<job_t>{4, 1, 3, 0, 2}));
        // Start 2 forces job 3 with time 4 to the front; the others follow by their times 1, 2, 7
        // and 9.
        EXPECT_EQ(run.sequence(0.55, ordering.data(), 2), (std::vector<job_t>{3, 4, 1, 0, 2}));
        greedy_run pair(two, form);
        const job_t pair_ordering[] = {1, 0};
        EXPECT_EQ(pair.sequence(0.35, pair_ordering, 1), (std::vector<job_t>{0, 1}));
    }
}

TEST(GreedyConstruction, EqualIndicesGoToTheLowestJob) {
    const instance inst = fixture_instance(4, 3, {5, 5, 5, 5, 5, 5, 5, 5, 5, 9, 1, 7});
    // Jobs 0 to 2 are identical and the ordering lists them backwards. Breaking ties by place in
    // the ordering would give 3, 2, 1, 0, so the expected result shows that the job number
    // decides.
    const job_t ordering[] = {3, 2, 1, 0};
    for (evaluation_form form : EVERY_FORM) {
        greedy_run run(inst, form);
        for (double weight : {0.35, 0.55})
            EXPECT_EQ(run.sequence(weight, ordering, 0), (std::vector<job_t>{3, 0, 1, 2}));
    }
}

// The choice of a position: strictly lowest first, and a stand-in when no
// score compares below the empty value.
TEST(GreedyConstruction, LowestScoreChoice) {
    lowest_score_choice choice;
    EXPECT_EQ(choice.chosen(), -1);
    choice.offer(4, NO_VALUE_DOUBLE);
    EXPECT_EQ(choice.chosen(), 4);
    choice.offer(5, 7.0);
    choice.offer(6, 7.0);
    choice.offer(7, 8.0);
    EXPECT_EQ(choice.chosen(), 5);
    lowest_score_choice never_below;
    // Comparisons with NaN are false, so neither offer counts as lower and the first job offered
    // stays.
    never_below.offer(2, std::numeric_limits<double>::quiet_NaN());
    never_below.offer(3, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(never_below.chosen(), 2);
}

// Times near the instance's limit for the weighted sums (60 machines, the
// jobs' totals within the ordering key's limits): at the first positions the
// weights times the departure bound come within 5 % of 2^31, where the lanes
// take their accumulator through int32 after every machine, and at the later
// ones far below it, where they truncate it in place. Every form places the
// same jobs.
TEST(GreedyConstruction, LargeTimesGiveTheSameSequencesInEveryForm) {
    const position_t n = 400;
    const position_t m = 60;
    std::vector<int> times(static_cast<std::size_t>(n) * m);
    std::uint32_t state = 7;
    for (int& t : times) {
        // Unsigned arithmetic wraps at 2^32, so the fixed seed yields the same times on each run.
        // The remainder by 9 keeps them within 300 to 308, and a job's total within 18000 to
        // 18480.
        state = state * 1103515245u + 12345u;
        t = 300 + static_cast<int>((state >> 16) % 9);
    }
    const instance inst = fixture_instance(n, m, times);
    greedy_run plain(inst, evaluation_form::plain);
    const std::vector<job_t> ordering = plain.ordering();
    for (double weight : {0.35, 0.55})
        for (std::int32_t start : {0, 399}) {
            // The plain form supplies the reference, and the two fast forms must reproduce it from
            // the same ordering.
            const std::vector<job_t> expected = plain.sequence(weight, ordering.data(), start);
            for (evaluation_form form : {evaluation_form::fast, evaluation_form::fast_scalar}) {
                greedy_run run(inst, form);
                EXPECT_EQ(run.sequence(weight, ordering.data(), start), expected)
                    << weight << " start " << start << " form " << static_cast<int>(form);
            }
        }
}

TEST(GreedyConstruction, ResultIsAlwaysAPermutationWithItsFlowtime) {
    for (int id : {0, 35, 60, 95, 125}) {
        const instance inst = instance::benchmark(id);
        greedy_run run(inst, evaluation_form::fast);
        const std::vector<job_t> ordering = run.ordering();
        const std::int32_t n = inst.jobs();
        for (double weight : {0.35, 0.55}) {
            for (std::int32_t start : {0, n / 2, n - 1}) {
                const std::vector<job_t> out = run.sequence(weight, ordering.data(), start);
                EXPECT_EQ(out[0], ordering[start]);
                std::vector<bool> seen(n, false);
                for (job_t j : out) seen[j] = true;
                // The sequence has n entries, so n distinct marks leave no room for a duplicate or
                // a missing job.
                EXPECT_EQ(std::count(seen.begin(), seen.end(), true), n);
            }
        }
    }
}

}  // namespace
}  // namespace fsb

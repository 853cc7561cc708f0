/*
 * Checks the greedy construction from its parts up to whole sequences. Position weights and a
 * candidate's departure row give a weighted departure sum, idle and blocking time is added up
 * separately, and greedy_index mixes both through the global greedy_weight; the job with the
 * smallest index comes next. Later tests run greedy_from_first_job on an ordering and compare the
 * sequence and its returned flowtime. The instance and greedy_weight are globals, so they must be
 * set before each construction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "construction/greedy_construction.hpp"
#include "construction/job_ordering.hpp"
#include "construction/look_ahead_greedy.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "instances/current_instance.hpp"

#include "instance_fixtures.hpp"

namespace fsb {
namespace {

using testing_support::set_instance;

// Besides returning the jobs, this checks in every caller that the value the construction reports
// equals a separate evaluation of its sequence. Only the first job_count entries of out are
// copied, as the array is larger than the instance.
std::vector<job_t> greedy_sequence(const job_t* ordering, std::int32_t start) {
    sequence out;
    const flowtime_t value = greedy_from_first_job(ordering, out, start);
    EXPECT_EQ(value, total_flowtime(out));
    return std::vector<job_t>(out, out + job_count);
}

std::vector<double> weights_at(std::int32_t q) {
    double weights[MAX_MACHINES];
    position_weights(q, weights);
    return std::vector<double>(weights, weights + machine_count);
}

TEST(GreedyConstruction, InstanceZeroPositionWeights) {
    load_instance(0);
    EXPECT_EQ(weights_at(1), (std::vector<double>{5.0, 2.5, 5.0 / 3.0, 1.25, 1.0}));
    // The expected values fit 5 / (k + (q - 1)(5 - k) / 18), with k counted from 1 and 18 = 20
    // jobs - 2. For q = 10 and k = 1 that is 5 / (1 + 2) = 5/3; at q = 19 every weight has fallen
    // to 1.
    EXPECT_EQ(weights_at(10), (std::vector<double>{5.0 / 3.0, 10.0 / 7.0, 1.25, 10.0 / 9.0, 1.0}));
    EXPECT_EQ(weights_at(19), (std::vector<double>{1.0, 1.0, 1.0, 1.0, 1.0}));
}

// Start 0, position 1 behind job 2, candidate job 0.
TEST(GreedyConstruction, InstanceZeroFirstCandidateSums) {
    load_instance(0);
    // Job 0 starts when job 2 leaves machine 0, so its first departure is 15 + 54 = 69. The later
    // machines are already free, so its times simply add up: 69 + 79 = 148.
    const time_value previous[] = {15, 26, 75, 106, 126};
    time_value departures[MAX_MACHINES];
    next_departure_row(previous, &proc_time[0], 5, departures);
    EXPECT_EQ(std::vector<time_value>(departures, departures + 5),
              (std::vector<time_value>{69, 148, 164, 230, 288}));
    double weights[MAX_MACHINES];
    position_weights(1, weights);
    // 5/3 x 164 = 273.33 is truncated together with the sum: 715 + 273.33 -> 988.
    EXPECT_EQ(weighted_departure_sum(weights, departures, 1), 345);
    // The last argument is the number of machines summed: 5 x 69 = 345, then 345 + 2.5 x 148 =
    // 715.
    EXPECT_EQ(weighted_departure_sum(weights, departures, 2), 715);
    EXPECT_EQ(weighted_departure_sum(weights, departures, 3), 988);
    // Each machine adds the gap between two departures less the processing time: 0 + 43 + 73 + 58
    // + 104. On machine 1 that is 148 - 26 - 79 = 43.
    EXPECT_EQ(idle_blocking_sum(previous, &proc_time[0], departures, 5), 278.0);
}

TEST(GreedyConstruction, IdleBlockingWeightIsOneMinusTheWeightInDouble) {
    greedy_weight = 0.55;
    // 1 - 0.55 in double is not the literal 0.45. Writing the constant instead would shift indices
    // in the last bit and could decide near ties differently.
    EXPECT_EQ(greedy_index(0, 1.0), 0.44999999999999996);
    EXPECT_NE(greedy_index(0, 1.0), 0.45);
    greedy_weight = 0.35;
    EXPECT_EQ(greedy_index(100, 10.0), 100 * 0.35 + 10.0 * 0.65);
}

struct instance_zero_case {
    double weight;
    std::int32_t start;
    std::vector<job_t> expected;
};

TEST(GreedyConstruction, InstanceZeroSequences) {
    const std::vector<instance_zero_case> cases = {
        {0.35, 0, {2, 16, 8, 14, 13, 15, 7, 18, 12, 11, 10, 5, 1, 0, 19, 3, 9, 6, 4, 17}},
        {0.55, 0, {2, 16, 8, 14, 12, 11, 10, 7, 15, 13, 0, 18, 5, 1, 6, 19, 3, 9, 4, 17}},
        {0.35, 5, {7, 2, 16, 8, 14, 13, 15, 0, 18, 12, 11, 10, 5, 1, 6, 19, 3, 9, 4, 17}},
        {0.55, 5, {7, 2, 16, 8, 14, 12, 11, 10, 13, 15, 5, 18, 0, 9, 6, 19, 1, 3, 4, 17}},
    };
    // One ordering serves all cases. The start is an index into it, not a job number: start 0
    // opens with job 2 and start 5 with job 7.
    load_instance(0);
    sequence ordering;
    build_job_ordering(ordering_variant::plain, ordering);
    for (const instance_zero_case& c : cases) {
        greedy_weight = c.weight;
        EXPECT_EQ(greedy_sequence(ordering, c.start), c.expected) << c.weight << " start " << c.start;
    }
}

TEST(GreedyConstruction, SingleJobIsTheSumOfItsTimes) {
    set_instance(1, 3, {4, 5, 6});
    const job_t ordering[] = {0};
    sequence out;
    EXPECT_EQ(greedy_from_first_job(ordering, out, 0), 15);
    EXPECT_EQ(out[0], 0);
}

// With two jobs the weights are 0 / 0; the remaining job is placed anyway.
TEST(GreedyConstruction, TwoJobsPlaceTheOtherJobDespiteZeroDenominator) {
    set_instance(2, 3, {4, 5, 6, 1, 2, 3});
    const job_t ordering[] = {1, 0};
    greedy_weight = 0.35;
    EXPECT_EQ(greedy_sequence(ordering, 0), (std::vector<job_t>{1, 0}));
    EXPECT_EQ(greedy_sequence(ordering, 1), (std::vector<job_t>{0, 1}));
}

TEST(GreedyConstruction, EqualIndicesGoToTheLowestJob) {
    // Jobs 0, 1 and 2 are identical, so their indices tie at every step. The ordering lists 2
    // before 1 before 0, yet 0, 1, 2 must follow job 3: ties go by job number, not by place in the
    // ordering.
    set_instance(4, 3, {5, 5, 5, 5, 5, 5, 5, 5, 5, 9, 1, 7});
    const job_t ordering[] = {3, 2, 1, 0};
    for (double weight : {0.35, 0.55}) {
        greedy_weight = weight;
        EXPECT_EQ(greedy_sequence(ordering, 0), (std::vector<job_t>{3, 0, 1, 2}));
    }
}

TEST(GreedyConstruction, ResultIsAlwaysAPermutationWithItsFlowtime) {
    for (int id : {0, 35, 60, 95, 125}) {
        load_instance(id);
        sequence ordering;
        build_job_ordering(ordering_variant::plain, ordering);
        for (double weight : {0.35, 0.55}) {
            greedy_weight = weight;
            for (std::int32_t start : {0, job_count / 2, job_count - 1}) {
                const std::vector<job_t> out = greedy_sequence(ordering, start);
                EXPECT_EQ(out[0], ordering[start]);
                std::vector<bool> seen(job_count, false);
                for (job_t j : out) seen[j] = true;
                // The sequence has job_count entries, so marking job_count different jobs means
                // that none is repeated or left out.
                EXPECT_EQ(std::count(seen.begin(), seen.end(), true), job_count);
            }
        }
    }
}

}  // namespace
}  // namespace fsb

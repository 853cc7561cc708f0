/*
 * Pins the flowtime evaluation of a line of machines where a job holds its machine until the next
 * one is free. The tests fill the global current instance, build departure_prefix rows for the
 * front of a sequence, and compare flowtimes continued from those rows with a full evaluation.
 * Instance, job_count and prefix are shared globals, so each test loads or sets its instance
 * before evaluating.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "evaluation/flowtime_evaluation.hpp"
#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"

#include "instance_fixtures.hpp"

namespace fsb {
namespace {

using testing_support::set_instance;

std::vector<time_value> prefix_row(int i) {
    return std::vector<time_value>(departure_prefix[i], departure_prefix[i] + machine_count);
}

TEST(FlowtimeEvaluation, InstanceZeroRows) {
    load_instance(0);
    sequence seq;
    std::iota(seq, seq + 20, 0);
    build_departure_prefix(seq, 3);
    EXPECT_EQ(prefix_row(0), (std::vector<time_value>{54, 133, 149, 215, 273}));
    EXPECT_EQ(prefix_row(1), (std::vector<time_value>{137, 149, 238, 296, 352}));
    // Job 2 is blocked on machines 1 to 3: its departures 238, 296 and 352 are those of row 1 one
    // machine further on.
    EXPECT_EQ(prefix_row(2), (std::vector<time_value>{152, 238, 296, 352, 372}));
}

TEST(FlowtimeEvaluation, OneJobIsTheSumOfItsTimes) {
    load_instance(0);
    sequence seq = {0};
    EXPECT_EQ(flowtime_from_position(seq, 1, 0), 273);
    // total_flowtime takes its length from job_count, so shortening the global is enough; the
    // job-major times stay where they are.
    job_count = 1;
    EXPECT_EQ(total_flowtime(seq), 273);
    job_count = 0;
    EXPECT_EQ(total_flowtime(seq), 0);
}

TEST(FlowtimeEvaluation, TwoMachinesBlocking) {
    set_instance(3, 2, {54, 79, 83, 3, 15, 11});
    sequence seq = {0, 1, 2};
    build_departure_prefix(seq, 3);
    EXPECT_EQ(prefix_row(0), (std::vector<time_value>{54, 133}));
    // Job 1 leaves machine 0 at max(54 + 83, 133) = 137 and machine 1 at 137 + 3 = 140.
    EXPECT_EQ(prefix_row(1), (std::vector<time_value>{137, 140}));
    EXPECT_EQ(prefix_row(2), (std::vector<time_value>{152, 163}));
    // The sum of the departures from the last machine: 133 + 140 + 163.
    EXPECT_EQ(total_flowtime(seq), 436);
}

TEST(FlowtimeEvaluation, FromAnyPrefixPositionEqualsFullEvaluation) {
    for (int id : {0, 25, 60, 89, 110}) {
        load_instance(id);
        const int n = job_count;
        sequence seq;
        std::iota(seq, seq + n, 0);
        srand(static_cast<std::uint32_t>(id));
        for (int i = n - 1; i > 0; --i) std::swap(seq[i], seq[rand() % (i + 1)]);
        const flowtime_t full = total_flowtime(seq);
        for (int k : {1, 2, n / 2, n - 1, n}) {
            build_departure_prefix(seq, k);
            // A prefix of k rows serves positions 1 to k; for n = 20 and k = 10 these are 1, 6 and
            // 10.
            for (int position : {1, k / 2 + 1, k}) {
                if (position > k) continue;
                EXPECT_EQ(flowtime_from_position(seq, static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(position)), full)
                    << "instance " << id << " k " << k << " position " << position;
            }
        }
        // A position at or past the length takes every row from the prefix.
        build_departure_prefix(seq, n);
        // The lambda puts job_count back to n before it returns, so the order in which the two
        // arguments are evaluated does not matter.
        EXPECT_EQ(flowtime_from_position(seq, 5, 7), [&] {
            job_count = 5;
            const flowtime_t v = total_flowtime(seq);
            job_count = n;
            return v;
        }());
    }
}

TEST(FlowtimeEvaluation, PositionZeroIgnoresAStalePrefix) {
    load_instance(0);
    sequence seq;
    std::iota(seq, seq + 20, 0);
    const flowtime_t full = total_flowtime(seq);
    // Position 0 must read no row at all; a single one of these values would change the sum.
    for (auto& row : departure_prefix)
        for (auto& value : row) value = 999999;
    EXPECT_EQ(flowtime_from_position(seq, 20, 0), full);
}

TEST(FlowtimeEvaluation, PrefixOfZeroStillWritesRowZero) {
    load_instance(0);
    sequence seq = {3, 1};
    // Markers no departure time can equal: row 0 must be overwritten even for a length of 0, row 1
    // must survive.
    departure_prefix[0][0] = -1;
    departure_prefix[1][0] = -7;
    build_departure_prefix(seq, 0);
    EXPECT_EQ(departure_prefix[0][0], proc_time[3 * 5]);
    EXPECT_EQ(departure_prefix[1][0], -7);
}

}  // namespace
}  // namespace fsb

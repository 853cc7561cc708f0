#include "harness/experiment_driver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>

#include "evaluation/flowtime_evaluation.hpp"
#include "harness/experiment_options.hpp"
#include "harness/replication_result.hpp"
#include "harness/result_files.hpp"
#include "harness/run_clock.hpp"
#include "harness/run_statistics.hpp"
#include "instances/benchmark_tables.hpp"
#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"
#include "scratch_directory.hpp"

namespace fsb {
namespace {

using testing_support::scratch_directory;

// A clock that advances one second per reading.
std::uint64_t clock_readings = 0;
std::uint64_t one_second_per_reading() { return 1000 * ++clock_readings; }

// The replication, read back from the seed that the driver set just before
// the step: srand leaves the seed itself as the state.
int seeded_replication() { return static_cast<int>(rand_state) - FIRST_SEED; }

// Replication 0: the identity with its value. Replication 1: the reversed
// identity claiming the identity's value, so it fails its check and ties
// with replication 0. Later ones: the identity with its value plus one, a
// failed check that is no improvement. Replication r reads the clock r + 1
// times, so its time to best is r + 1 s and its total time r + 2 s.
flowtime_t identity_value(std::int32_t n) {
    sequence identity;
    std::iota(identity, identity + n, job_t{0});
    return total_flowtime(identity);
}

void scripted_step() {
    const int r = seeded_replication();
    std::iota(best_sequence, best_sequence + job_count, job_t{0});
    best_flowtime = total_flowtime(best_sequence);
    if (r == 1) std::reverse(best_sequence, best_sequence + job_count);
    if (r >= 2) best_flowtime += 1;
    for (int k = 0; k <= r; ++k) best_found_tick = current_tick();
}

std::string console_line(int n, int m, int r, int id, flowtime_t value) {
    char text[128];
    std::snprintf(text, sizeof text, "\n%3d,%2d,%8d,%8d,%8d,%8.3f", n, m, r, id, value,
                  static_cast<double>(value - REFERENCE_FLOWTIMES[id]) * 100.0 / REFERENCE_FLOWTIMES[id]);
    return text;
}

class ExperimentDriver : public ::testing::Test {
protected:
    void SetUp() override {
        experiment_settings = default_options();
        experiment_settings.output_dir = scratch.path.string();
        reset_output_failures();
        clock_readings = 0;
        set_tick_source(&one_second_per_reading);
    }
    void TearDown() override {
        set_tick_source(nullptr);
        experiment_settings = default_options();
    }
    void select(std::initializer_list<int> ids) {
        std::fill(std::begin(experiment_settings.instance_selected), std::end(experiment_settings.instance_selected),
                  false);
        for (int id : ids) experiment_settings.instance_selected[id] = true;
    }
    scratch_directory scratch;
};

TEST_F(ExperimentDriver, ReplicationReadsClockAndBudgetInOrder) {
    experiment_settings.time_factor = 100.0;
    replication_record record;
    run_replication(110, 0, &scripted_step, record);
    EXPECT_EQ(record.budget_ms, 1000000.0);
    run_replication(0, 4, &scripted_step, record);
    EXPECT_EQ(record.budget_ms, 10000.0);
    EXPECT_EQ(record.instance_id, 0);
    EXPECT_EQ(record.replication, 4);
    EXPECT_EQ(record.time_to_best, 5.0);
    EXPECT_EQ(record.total_time, 6.0);
    EXPECT_FALSE(record.check_passed);
    EXPECT_EQ(record.best_flowtime, identity_value(20) + 1);
    experiment_settings.time_factor = 2.5;
    run_replication(0, 0, &scripted_step, record);
    EXPECT_EQ(record.budget_ms, 250.0);
    EXPECT_TRUE(record.check_passed);
}

TEST(RelativePercentDeviation, DifferenceInIntegersThenDoubles) {
    EXPECT_EQ(relative_percent_deviation(14953, 14953), 0.0);
    EXPECT_EQ(relative_percent_deviation(200, 100), 100.0);
    EXPECT_EQ(relative_percent_deviation(99, 100), -1.0);
    char text[16];
    std::snprintf(text, sizeof text, "%8.3f", relative_percent_deviation(14900, 14953));
    EXPECT_STREQ(text, "  -0.354");  // beating the reference: negative, width 8
}

TEST_F(ExperimentDriver, RunAllWritesEveryFileInOrder) {
    select({1, 0, 12});
    experiment_settings.replications = 3;
    ::testing::internal::CaptureStdout();
    run_all(&scripted_step);
    const std::string console = ::testing::internal::GetCapturedStdout();

    load_instance(12);
    const flowtime_t medium = identity_value(20);  // group 1 is 20 x 10
    ASSERT_EQ(machine_count, 10);
    std::string expected_console;
    for (int id : {0, 1}) {
        load_instance(id);
        const flowtime_t v = identity_value(20);
        expected_console += console_line(20, 5, 0, id, v) + console_line(20, 5, 1, id, v) +
                            console_line(20, 5, 2, id, v + 1);
    }
    expected_console +=
        console_line(20, 10, 0, 12, medium) + console_line(20, 10, 1, 12, medium) + console_line(20, 10, 2, 12, medium + 1);
    EXPECT_EQ(console, expected_console);

    // The tie keeps replication 0's identity, not the reversed sequence.
    std::string permutation;
    for (int id : {0, 1, 12}) {
        load_instance(id);
        char head[64];
        std::snprintf(head, sizeof head, "\n%3d,%2d,%8d,\t", 20, machine_count, identity_value(20));
        permutation += head;
        for (int j = 0; j < 20; ++j) {
            std::snprintf(head, sizeof head, "%3d,", j);
            permutation += head;
        }
    }
    EXPECT_EQ(scratch.read("Permutation.txt"), permutation);

    // Replications 1 and 2 of every instance fail their check.
    std::string errors;
    for (int id : {0, 1, 12}) {
        load_instance(id);
        const flowtime_t v = identity_value(20);
        char record[64];
        std::snprintf(record, sizeof record, "\n  20,%4d,%8d\n  20,%4d,%8d", machine_count, v, machine_count, v + 1);
        errors += record;
    }
    EXPECT_EQ(scratch.read("error.txt"), errors);

    // Times: replication r has time to best r + 1 s and total time r + 2 s.
    // The identity's flowtimes are 20209 (instance 0), 20621 (1) and 25132
    // (12); replication 2 adds one, so its deviation is a little higher.
    EXPECT_EQ(scratch.read("Deviation.txt"), "1\t 35.15\n2\t 26.18\n13\t 20.41\n");
    EXPECT_EQ(medium, 25132);

    // Two group lines and the closing line, the mean of the two, which alone
    // ends with a line break.
    EXPECT_EQ(scratch.read("sta_prd.txt"),
              "\n30.665,30.663,30.670, 0.004, 2.000, 1.000, 3.000, 1.000, 3.000, 2.000, 4.000, 1.000, 0.000, 0.000,"
              " 0.000,"
              "\n20.406,20.404,20.409, 0.003, 2.000, 1.000, 3.000, 1.000, 3.000, 2.000, 4.000, 1.000, 0.000, 0.000,"
              " 0.000,"
              "\n25.5357,25.5338,25.5394,0.0032,2.0000,1.0000,3.0000,1.0000,3.0000,2.0000,4.0000,1.0000,0.0000,0.0000,"
              "0.0000,\n");
    EXPECT_FALSE(output_failed());
}

TEST_F(ExperimentDriver, PassingChecksLeaveErrorFileUncreated) {
    select({5});
    experiment_settings.replications = 1;
    ::testing::internal::CaptureStdout();
    run_group(0, 9, &scripted_step);
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(scratch.has("error.txt"));
    EXPECT_TRUE(scratch.has("Permutation.txt"));
    EXPECT_EQ(scratch.read("sta_prd.txt").size(), 106u);  // one group line, nothing closes it
}

}  // namespace
}  // namespace fsb

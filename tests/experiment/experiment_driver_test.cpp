#include "experiment/experiment_driver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "experiment/experiment_options.hpp"
#include "experiment/experiment_run.hpp"
#include "instances/benchmark_tables.hpp"
#include "instances/instance.hpp"
#include "search/search_clock.hpp"
#include "support/scratch_directory.hpp"
#include "support/test_replication_searches.hpp"

namespace fsb {
namespace {

using testing_support::flowtime_of;
using testing_support::result_of;
using testing_support::scratch_directory;

std::vector<job_t> identity_of(const instance& inst) {
    std::vector<job_t> identity(static_cast<std::size_t>(inst.jobs()));
    std::iota(identity.begin(), identity.end(), job_t{0});
    return identity;
}

flowtime_t identity_value(const instance& inst) { return flowtime_of(inst, identity_of(inst)); }

// Replication 0: the identity with its value. Replication 1: the reversed
// identity claiming the identity's value, so it fails its check and ties
// with replication 0. Later ones: the identity with its value plus one, a
// failed check that is no improvement. Replication r (read back from its
// seed) records its best r + 1 times, so with a clock that advances one
// second per reading its time to best is r + 1 s and its total time r + 2 s.
solve_result scripted_search(const instance& inst, const solve_settings& settings) {
    const int r = static_cast<int>(settings.seed) - FIRST_SEED;
    search_clock clock(settings.clock, settings.budget);
    std::vector<job_t> sequence = identity_of(inst);
    flowtime_t flowtime = identity_value(inst);
    if (r == 1) std::reverse(sequence.begin(), sequence.end());
    if (r >= 2) flowtime += 1;
    for (int k = 0; k <= r; ++k) clock.record_best(k, flowtime);
    return result_of(clock, std::move(sequence), flowtime);
}

std::string console_line(int n, int m, int r, int id, flowtime_t value) {
    char text[128];
    std::snprintf(text, sizeof text, "\n%3d,%2d,%8d,%8d,%8d,%8.3f", n, m, r, id, value,
                  static_cast<double>(value - REFERENCE_FLOWTIMES[id]) * 100.0 / REFERENCE_FLOWTIMES[id]);
    return text;
}

class ExperimentDriver : public ::testing::Test {
protected:
    void SetUp() override { options.output_dir = scratch.path.string(); }
    void select(std::initializer_list<int> ids) {
        std::fill(std::begin(options.instance_selected), std::end(options.instance_selected), false);
        for (int id : ids) options.instance_selected[id] = true;
    }
    // A clock that advances one second per reading.
    tick_source one_second_per_reading() {
        return [this] { return 1000 * ++clock_readings; };
    }
    scratch_directory scratch;
    experiment_options options = default_options();
    std::atomic<std::uint64_t> clock_readings{0};
};

TEST_F(ExperimentDriver, ReplicationReadsClockAndBudgetInOrder) {
    options.time_factor = 100.0;
    experiment_run run(options, scripted_search);
    run.clock = one_second_per_reading();
    replication_record record;
    run_replication(run, 110, 0, record);
    EXPECT_EQ(record.budget_ms, 1000000.0);
    run_replication(run, 0, 4, record);
    EXPECT_EQ(record.budget_ms, 10000.0);
    EXPECT_EQ(record.instance_id, 0);
    EXPECT_EQ(record.replication, 4);
    EXPECT_EQ(record.time_to_best, 5.0);
    EXPECT_EQ(record.total_time, 6.0);
    EXPECT_FALSE(record.check_passed);
    EXPECT_EQ(record.best_flowtime, identity_value(instance::benchmark(0)) + 1);
    options.time_factor = 2.5;
    experiment_run slower(options, scripted_search);
    slower.clock = one_second_per_reading();
    run_replication(slower, 0, 0, record);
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
    options.replications = 3;
    experiment_run run(options, scripted_search);
    run.clock = one_second_per_reading();
    ::testing::internal::CaptureStdout();
    run_all(run);
    const std::string console = ::testing::internal::GetCapturedStdout();

    const instance twelve = instance::benchmark(12);
    const flowtime_t medium = identity_value(twelve);  // group 1 is 20 x 10
    ASSERT_EQ(twelve.machines(), 10);
    std::string expected_console;
    for (int id : {0, 1}) {
        const flowtime_t v = identity_value(instance::benchmark(id));
        expected_console +=
            console_line(20, 5, 0, id, v) + console_line(20, 5, 1, id, v) + console_line(20, 5, 2, id, v + 1);
    }
    expected_console += console_line(20, 10, 0, 12, medium) + console_line(20, 10, 1, 12, medium) +
                        console_line(20, 10, 2, 12, medium + 1);
    EXPECT_EQ(console, expected_console);

    // The tie keeps replication 0's identity, not the reversed sequence.
    std::string permutation;
    for (int id : {0, 1, 12}) {
        const instance inst = instance::benchmark(id);
        char head[64];
        std::snprintf(head, sizeof head, "\n%3d,%2d,%8d,\t", 20, inst.machines(), identity_value(inst));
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
        const instance inst = instance::benchmark(id);
        const flowtime_t v = identity_value(inst);
        char record[64];
        std::snprintf(record, sizeof record, "\n  20,%4d,%8d\n  20,%4d,%8d", inst.machines(), v, inst.machines(),
                      v + 1);
        errors += record;
    }
    EXPECT_EQ(scratch.read("error.txt"), errors);

    // Only replication 0 passes its check, so only it counts in the
    // statistics: its time to best is 1 s and its total time 2 s. The
    // identity's flowtimes are 20209 (instance 0), 20621 (1) and 25132 (12).
    EXPECT_EQ(scratch.read("Deviation.txt"), "1\t 35.15\n2\t 26.18\n13\t 20.40\n");
    EXPECT_EQ(medium, 25132);

    // Two group lines and the closing line, the mean of the two, which alone
    // ends with a line break.
    EXPECT_EQ(scratch.read("sta_prd.txt"),
              "\n30.663,30.663,30.663, 0.000, 1.000, 1.000, 1.000, 0.000, 2.000, 2.000, 2.000, 0.000, 0.000, 0.000,"
              " 0.000,"
              "\n20.404,20.404,20.404, 0.000, 1.000, 1.000, 1.000, 0.000, 2.000, 2.000, 2.000, 0.000, 0.000, 0.000,"
              " 0.000,"
              "\n25.5338,25.5338,25.5338,0.0000,1.0000,1.0000,1.0000,0.0000,2.0000,2.0000,2.0000,0.0000,0.0000,0.0000,"
              "0.0000,\n");
    EXPECT_FALSE(run.files.output_failed());
}

TEST_F(ExperimentDriver, PassingChecksLeaveErrorFileUncreated) {
    select({5});
    options.replications = 1;
    experiment_run run(options, scripted_search);
    run.clock = one_second_per_reading();
    ::testing::internal::CaptureStdout();
    run_group(run, 0, 9);
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(scratch.has("error.txt"));
    EXPECT_TRUE(scratch.has("Permutation.txt"));
    EXPECT_EQ(scratch.read("sta_prd.txt").size(), 106u);  // one group line, nothing closes it
}

}  // namespace
}  // namespace fsb

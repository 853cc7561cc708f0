#include "experiment/run_statistics.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/scratch_directory.hpp"

namespace fsb {
namespace {

using testing_support::scratch_directory;

TEST(RunStatistics, StatisticsOfOneQuantity) {
    struct statistics_case {
        std::vector<double> values;
        double minimum_sentinel;
        double maximum_sentinel;
        quantity_statistics expected;
    };
    const statistics_case cases[] = {
        {{1, 2, 3, 4, 5}, 100.0, -100.0, {1, 5, 3, std::sqrt(2.5)}},
        {{7, 7, 7, 7, 7}, 100.0, -100.0, {7, 7, 7, 0}},
        // The sentinels take part: deviations of 100 or more give a minimum of 100.
        {{100, 150, 200, 100, 120},
         100.0,
         -100.0,
         {100, 200, 134, std::sqrt(0.25 * (34 * 34 + 16 * 16 + 66 * 66 + 34 * 34 + 14 * 14))}},
        {{-150, -120, -130, -110, -140},
         100.0,
         -100.0,
         {-150, -100, -130, std::sqrt(0.25 * (400 + 100 + 0 + 400 + 100))}},
        {{0, 0, 0, 0, 0}, 2147483647.0, 0.0, {0, 0, 0, 0}},
        // Other replication counts: divisor count - 1, and 0 for a single value.
        {{4.5}, 2147483647.0, 0.0, {4.5, 4.5, 4.5, 0}},
        {{1, 2, 3}, 2147483647.0, 0.0, {1, 3, 2, 1}},
    };
    for (const statistics_case& c : cases) {
        const quantity_statistics s =
            statistics_of(c.values.data(), static_cast<int>(c.values.size()), c.minimum_sentinel, c.maximum_sentinel);
        EXPECT_EQ(s.minimum, c.expected.minimum);
        EXPECT_EQ(s.maximum, c.expected.maximum);
        EXPECT_EQ(s.average, c.expected.average);
        EXPECT_EQ(s.deviation, c.expected.deviation);
    }
}

class GroupStatistics : public ::testing::Test {
protected:
    // Replications 0.. of instance id get the given values.
    void fill(int id, std::vector<double> rpd, std::vector<double> time_to_best, std::vector<double> total_time) {
        for (std::size_t r = 0; r < rpd.size(); ++r) statistics.record(id, rpd[r], time_to_best[r], total_time[r]);
    }
    scratch_directory scratch;
    output_files files{scratch.path.string(), ""};
    run_statistics statistics;
};

TEST_F(GroupStatistics, AveragesOverTheInstancesThatRan) {
    // Instances 0 and 1 ran, 2 did not: its values must not count.
    fill(0, {1, 2, 3, 4, 5}, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2});
    // The total times have average 30 and squared distances that add up to 1000, so their
    // deviation is the root of 1000 / 4 = 250.
    fill(1, {0.5, 0.5, 0.5, 0.5, 0.5}, {0, 0, 0, 0, 0}, {10, 20, 30, 40, 50});
    fill(2, {99, 99, 99, 99, 99}, {99, 99, 99, 99, 99}, {99, 99, 99, 99, 99});
    bool ran[INSTANCE_COUNT] = {};
    ran[0] = ran[1] = true;
    // Both bounds belong to the group. Instance 2 has records but is not marked as run, so the
    // divisor is 2.
    statistics.write_group(0, 9, ran, files);

    EXPECT_EQ(scratch.read("Deviation.txt"), "1\t 3.00\n2\t 0.50\n");
    // Each quantity takes four columns: average, minimum, maximum, deviation. The deviations from
    // the reference give (3 + 0.5) / 2 = 1.750 and the total times (2 + 30) / 2 = 16.000.
    EXPECT_EQ(scratch.read("sta_prd.txt"),
              "\n 1.750, 0.750, 2.750, 0.791, 0.500, 0.500, 0.500, 0.000,16.000, 6.000,26.000, 7.906, 0.000, 0.000,"
              " 0.000,");
    EXPECT_EQ(statistics.sums()[0], 1.75);
    // The sums keep full precision, not the rounded numbers of the line. Instance 1 has equal
    // values and adds a deviation of 0, hence one root divided by 2.
    EXPECT_EQ(statistics.sums()[3], std::sqrt(2.5) / 2.0);
    EXPECT_EQ(statistics.sums()[11], std::sqrt(250.0) / 2.0);

    write_closing_line(statistics.sums(), 1, files);
    // Skips the group line: a line break and 15 columns of 7 characters make 106.
    EXPECT_EQ(scratch.read("sta_prd.txt").substr(106),
              "\n1.7500,0.7500,2.7500,0.7906,0.5000,0.5000,0.5000,0.0000,16.0000,6.0000,26.0000,7.9057,0.0000,0.0000,"
              "0.0000,\n");
}

TEST_F(GroupStatistics, OnlyRecordedReplicationsCountAndAGroupWithoutAnyWritesNothing) {
    // Instance 0 has two of its replications recorded (the others failed
    // their checks), instance 1 none: it has no line and no part in the mean.
    fill(0, {1, 3}, {1, 2}, {4, 4});
    bool ran[INSTANCE_COUNT] = {};
    ran[0] = ran[1] = true;
    EXPECT_TRUE(statistics.write_group(0, 9, ran, files));
    EXPECT_EQ(scratch.read("Deviation.txt"), "1\t 2.00\n");
    // A line break and four columns of 7 characters are 29. The values 1 and 3 have deviation
    // sqrt(2 / 1) = 1.414, and the divisor is 1 instance, not 2.
    EXPECT_EQ(scratch.read("sta_prd.txt").substr(0, 29), "\n 2.000, 1.000, 3.000, 1.414,");

    ran[10] = true;  // ran, but not one replication passed
    EXPECT_FALSE(statistics.write_group(10, 19, ran, files));
    // Still the length of one group line, so the second call appended nothing.
    EXPECT_EQ(scratch.read("sta_prd.txt").size(), 106u);
}

TEST_F(GroupStatistics, ClosingLineIsTheMeanOverTheGroupsWritten) {
    double sums[STATISTICS_COLUMNS];
    // Each column gets its own number, so a swapped or skipped column would show. Divided by 2
    // groups, column 14 becomes 7.0000.
    for (int c = 0; c < STATISTICS_COLUMNS; ++c) sums[c] = c;
    write_closing_line(sums, 2, files);
    EXPECT_EQ(scratch.read("sta_prd.txt"),
              "\n0.0000,0.5000,1.0000,1.5000,2.0000,2.5000,3.0000,3.5000,4.0000,4.5000,5.0000,5.5000,6.0000,6.5000,"
              "7.0000,\n");
}

}  // namespace
}  // namespace fsb

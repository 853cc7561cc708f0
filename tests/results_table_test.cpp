/*
 * Checks the text form of a replication record in both directions. One helper builds a plausible
 * record for benchmark instance 0; results_row turns it into a comma-separated line, and
 * parse_results_row turns such a line back into a record and an iteration count. The tests pin the
 * exact text, then the exact round trip, then the message given for each kind of damaged row. The
 * damaged rows are made from one valid row by changing a single field or the field count, so the
 * first two tests underpin the third.
 */
#include "harness/results_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

#include "harness/experiment_driver.hpp"
#include "instances/benchmark_tables.hpp"

namespace fsb {
namespace {

// The values agree with each other, which the parser insists on: 20 jobs and 5 machines belong to
// instance 0, and the reference comes from the same table entry that rpd is computed from.
replication_record instance_zero_record() {
    replication_record record{};
    record.instance_id = 0;
    record.replication = 2;
    record.job_count = 20;
    record.machine_count = 5;
    record.reference_flowtime = REFERENCE_FLOWTIMES[0];
    record.budget_ms = 10000.0;
    record.best_flowtime = 15001;
    record.check_passed = true;
    record.rpd = relative_percent_deviation(15001, REFERENCE_FLOWTIMES[0]);
    record.time_to_best = 1.234;
    record.total_time = 10.001;
    // The sequence is filled with 0 to 19 and then reversed to 19, 18, ..., 0, so a reader that
    // returned jobs in index order would be noticed.
    record.best_sequence.resize(20);
    std::iota(record.best_sequence.begin(), record.best_sequence.end(), job_t{0});
    std::reverse(record.best_sequence.begin(), record.best_sequence.end());
    return record;
}

TEST(ResultsTable, RowFieldsInHeaderOrder) {
    replication_record record = instance_zero_record();
    // The sequence still holds 20 entries, yet the expected rows end in "2 0 1": the writer goes
    // by job_count and not by the vector's size.
    record.job_count = 3;
    record.rpd = -0.5;
    record.budget_ms = 250.0;
    record.total_time = 2.0;
    record.best_sequence[0] = 2;
    record.best_sequence[1] = 0;
    record.best_sequence[2] = 1;
    EXPECT_EQ(results_row(record, "tosken", 7), "tosken,0,2,102,3,5,250,7,15001,14953,-0.5,1.234,2,2 0 1\n");
    // An iteration count of 0 is written as an empty field, while the seed field 102 is 100 plus
    // replication 2.
    EXPECT_EQ(results_row(record, "varnel", 0), "varnel,0,2,102,3,5,250,,15001,14953,-0.5,1.234,2,2 0 1\n");
}

TEST(ResultsTable, RowsReadBackToTheSameRecord) {
    const replication_record record = instance_zero_record();
    std::string row = results_row(record, "tosken", 0);
    // The row ends in a newline, which is removed so that the parser gets the bare line.
    row.pop_back();
    replication_record back{};
    // Starts at -1 so that the 0 expected below must have been stored by the parser.
    std::int32_t iterations = -1;
    std::string problem;
    ASSERT_TRUE(parse_results_row(row, "tosken", back, iterations, problem)) << problem;
    EXPECT_EQ(iterations, 0);
    EXPECT_EQ(back.instance_id, record.instance_id);
    EXPECT_EQ(back.replication, record.replication);
    EXPECT_EQ(back.job_count, record.job_count);
    EXPECT_EQ(back.machine_count, record.machine_count);
    EXPECT_EQ(back.reference_flowtime, record.reference_flowtime);
    EXPECT_EQ(back.budget_ms, record.budget_ms);
    EXPECT_EQ(back.best_flowtime, record.best_flowtime);
    // Exactly the same doubles, so a summary's statistics equal the run's.
    EXPECT_EQ(back.rpd, record.rpd);
    EXPECT_EQ(back.time_to_best, record.time_to_best);
    EXPECT_EQ(back.total_time, record.total_time);
    EXPECT_EQ(back.best_sequence, record.best_sequence);
}

TEST(ResultsTable, MalformedRowsAreNamed) {
    std::string valid = results_row(instance_zero_record(), "tosken", 5);
    valid.pop_back();
    // Replaces field k (0-based) of the valid row.
    auto with_field = [&valid](int k, const std::string& value) {
        std::size_t start = 0;
        // Each pass moves start just past the next comma. For k = 2 in "tosken,0,2,102,..." it
        // goes 0, 7, 9, and end is then 10.
        for (int i = 0; i < k; ++i) start = valid.find(',', start) + 1;
        const std::size_t end = valid.find(',', start);
        // The last field has no comma after it, so end is npos; substr from there would throw,
        // hence the empty tail.
        return valid.substr(0, start) + value + (end == std::string::npos ? "" : valid.substr(end));
    };
    struct malformed_case {
        std::string row;
        const char* problem;
    };
    // Some rows break more than one rule, so the messages also fix the order of the checks:
    // replication 20 no longer matches seed 102 either, but its range is reported first. In the
    // last case rfind + 2 skips the comma and the first digit, turning "19 18 ..." into "x9 18
    // ...".
    const malformed_case cases[] = {
        {"", "expected 14 fields, found 1"},
        {valid + ",", "expected 14 fields, found 15"},
        {with_field(0, "varnel"), "a row of 'varnel', not of tosken"},
        {with_field(1, "150"), "instance is not an id 0-149"},
        {with_field(1, "x"), "instance is not an id 0-149"},
        {with_field(2, "20"), "replication is not a number 0-19"},
        {with_field(3, "100"), "seed is not 100 + replication"},
        {with_field(4, "50"), "jobs and machines are not those of the instance"},
        {with_field(5, "10"), "jobs and machines are not those of the instance"},
        {with_field(6, "0"), "budget_ms is not positive"},
        {with_field(7, "0"), "iterations is neither empty nor a positive count"},
        {with_field(8, "1.5"), "flowtime is not a number"},
        {with_field(9, "14954"), "reference is not that of the instance"},
        {with_field(10, "nan"), "rpd, time_to_best_s or total_time_s is not a number"},
        {with_field(12, ""), "rpd, time_to_best_s or total_time_s is not a number"},
        {with_field(13, "1 2 3"), "permutation does not hold one job index per job"},
        {with_field(13, valid.substr(valid.rfind(',') + 1) + " 4"), "permutation does not hold one job index per job"},
        {with_field(13, valid.substr(valid.rfind(',') + 1) + " "), "permutation does not hold one job index per job"},
        {with_field(13, "x" + valid.substr(valid.rfind(',') + 2)), "permutation does not hold one job index per job"},
    };
    for (const malformed_case& c : cases) {
        SCOPED_TRACE(c.row);
        replication_record record{};
        std::int32_t iterations = 0;
        std::string problem;
        EXPECT_FALSE(parse_results_row(c.row, "tosken", record, iterations, problem));
        EXPECT_EQ(problem, c.problem);
    }
    replication_record record{};
    std::int32_t iterations = -1;
    std::string problem;
    // The unchanged row must pass, otherwise the refusals above could have a cause other than the
    // altered field.
    EXPECT_TRUE(parse_results_row(valid, "tosken", record, iterations, problem)) << problem;
    EXPECT_EQ(iterations, 5);
    // iterations still holds 5 from the previous call, so reading 0 shows that an empty field
    // overwrites it.
    EXPECT_TRUE(parse_results_row(with_field(7, ""), "tosken", record, iterations, problem)) << problem;
    EXPECT_EQ(iterations, 0);
}

}  // namespace
}  // namespace fsb

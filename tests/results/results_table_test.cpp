/*
 * Checks the text of single result rows and the reader that takes them back. A record is turned
 * into a row by results_row, and read_row passes rows through results_of_text and
 * parse_results_row, with the header of a chosen layout or with none. The tests cover four
 * layouts, the current one and three earlier ones, and expect equal values after the way out and
 * back or an exact description of the fault. The last test writes real files, to show that an
 * existing table goes on in the layout of its header.
 */
#include "results/results_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <string>

#include "experiment/experiment_driver.hpp"
#include "instances/benchmark_tables.hpp"
#include "results/results_csv.hpp"
#include "support/scratch_directory.hpp"

namespace fsb {
namespace {

using testing_support::scratch_directory;

// The common starting point, consistent in itself so that it reads back without a fault: the seed
// is 100 plus replication 2, the time to the best is below the total time, and the sequence holds
// each of the 20 jobs once. Tests that need a fault or another shape change single fields of it.
replication_record instance_zero_record() {
    replication_record record{};
    record.instance_id = 0;
    record.instance_name = "ta001";
    record.replication = 2;
    record.seed = 102;
    record.parameters = "greedy-weight=0.55;largest-block=16";
    record.job_count = 20;
    record.machine_count = 5;
    record.reference = REFERENCE_FLOWTIMES[0];
    record.budget_ms = 10000.0;
    record.best_flowtime = 15001;
    record.check_passed = true;
    // Neither this time nor the total has an exact binary form, so a row with too few digits would
    // read back as a different number.
    record.time_to_best = 1.234;
    record.total_time = 10.001;
    record.steps = 5;
    record.best_sequence.resize(20);
    // Filled with 0 to 19 and then turned round. The descending order differs from the natural
    // one, so a reader that lost the order would be noticed.
    std::iota(record.best_sequence.begin(), record.best_sequence.end(), job_t{0});
    std::reverse(record.best_sequence.begin(), record.best_sequence.end());
    return record;
}

// Compares complete rows as text, so a field that moves, vanishes or changes its number format
// fails here. Reading back alone would not show a change made alike to writer and reader.
TEST(ResultsTable, RowFieldsInHeaderOrder) {
    replication_record record = instance_zero_record();
    // The sequence still has 20 entries. The row must take the count from job_count and write the
    // first three only.
    record.job_count = 3;
    // Twice the flowtime, which gives a round deviation: 100 * (15001 - 30002) / 30002 is -50.
    record.reference = 15001 * 2;
    record.budget_ms = 250.0;
    record.total_time = 2.0;
    record.best_sequence[0] = 2;
    record.best_sequence[1] = 0;
    record.best_sequence[2] = 1;
    record.steps = 7;
    // The last argument is the iteration budget, here 7, written before the steps. With 0, as in
    // the rows below, its field stays empty and the steps follow after two commas.
    EXPECT_EQ(results_row(record, "tosken", "wall", 7),
              "tosken,0,ta001,2,102,3,5,wall,250,7,7,15001,30002,-50,pass,1.234,2,2 0 "
              "1,greedy-weight=0.55;largest-block=16\n");
    // Under a time budget the steps are the only record of the work done.
    record.check_passed = false;
    record.steps = 4321;
    EXPECT_EQ(results_row(record, "varnel", "cpu", 0),
              "varnel,0,ta001,2,102,3,5,cpu,250,,4321,15001,30002,-50,fail,1.234,2,2 0 1,greedy-weight=0.55;largest-"
              "block=16\n");
    // Without a reference the deviation is left to the reader, who knows
    // the best of all the instance's rows.
    record.reference.reset();
    // Away from the benchmark's own names, the name in the row must come from the record and not
    // be derived from the id.
    record.instance_id = 7;
    record.instance_name = "VFR10_5_1_Gap";
    EXPECT_EQ(results_row(record, "tosken", "wall", 0),
              "tosken,7,VFR10_5_1_Gap,2,102,3,5,wall,250,,4321,15001,,,fail,1.234,2,2 0 "
              "1,greedy-weight=0.55;largest-block=16\n");
    // The earlier layouts, continued in files begun with them: no steps, and
    // then no parameters.
    EXPECT_EQ(
        results_row(record, "tosken", "wall", 0, results_layout::stepless),
        "tosken,7,VFR10_5_1_Gap,2,102,3,5,wall,250,,15001,,,fail,1.234,2,2 0 1,greedy-weight=0.55;largest-block=16\n");
    // This layout drops the parameters as well as the steps, so the row ends with the permutation.
    EXPECT_EQ(results_row(record, "tosken", "wall", 0, results_layout::parameterless),
              "tosken,7,VFR10_5_1_Gap,2,102,3,5,wall,250,,15001,,,fail,1.234,2,2 0 1\n");
    // The older layout, continued in a file begun with it: no name, clock or check.
    record = instance_zero_record();
    // Starting again from the full record brings back the replication's own values: a budget of
    // 10000, a total time of 10.001 and a sequence that begins 19 18 17.
    record.job_count = 3;
    record.reference = 30002;
    // Against the current 19 fields this row lacks name, clock, steps, check and parameters, which
    // leaves 14.
    EXPECT_EQ(results_row(record, "tosken", "wall", 7, results_layout::older),
              "tosken,0,2,102,3,5,10000,7,15001,30002,-50,1.234,10.001,19 18 17\n");
}

// A row read through the results file reader, under the header of layout
// (none: a file of rows only). The row's values, or the problem the reader
// names at it.
struct read_back {
    // Set when the row was read. Otherwise it is empty and the problem says why.
    std::optional<results_row_values> values;
    std::string problem;
};

std::string_view header_of(results_layout layout) {
    switch (layout) {
        case results_layout::current:
            return RESULTS_HEADER;
        case results_layout::stepless:
            return STEPLESS_RESULTS_HEADER;
        case results_layout::parameterless:
            return PARAMETERLESS_RESULTS_HEADER;
        case results_layout::older:
            return OLDER_RESULTS_HEADER;
    }
    // Reached only for a value outside the enumerators. The switch has no default, so a compiler
    // that warns about unhandled enumerators can point here when a layout is added.
    return {};
}

// The tests that loop over the layouts take them from here, so a layout added to the enumeration
// is not covered by them until it is listed.
constexpr results_layout EVERY_LAYOUT[] = {results_layout::current, results_layout::stepless,
                                           results_layout::parameterless, results_layout::older};

// Reads one row as a file of its own. Without a layout no header is written, and the reader has to
// tell the layout from the number of fields. The row must come without its line break, since one
// is added here.
read_back read_row(const std::string& row, std::optional<results_layout> layout) {
    std::string text;
    if (layout) text = std::string(header_of(*layout)) + "\n";
    text += row + "\n";
    // Reading the text and parsing the row both stay inside, so a fault found at either stage
    // comes back as a problem and does not end the test.
    try {
        const results_file file = results_of_text("rows.csv", text);
        // Guards the access to the first row. Text taken as a header or as blank would leave no
        // row at all.
        if (file.rows.size() != 1) return {std::nullopt, "no row read"};
        // The last argument stands for the program's default parameters, which fill in for layouts
        // without that column. The text differs from the record's own, so a test can tell which of
        // the two was used.
        return {parse_results_row(file, file.rows[0], "tosken", "greedy-weight=0.55"), {}};
    } catch (const results_error& error) {
        // The description without the file name and line number, so the expected texts need not
        // repeat them.
        return {std::nullopt, error.what_differs()};
    }
}

TEST(ResultsTable, RowsReadBackToTheSameRecord) {
    // The second record leaves the reference empty and fails its check, so both the empty fields
    // and the word fail are read back.
    replication_record without_reference = instance_zero_record();
    without_reference.reference.reset();
    without_reference.check_passed = false;
    for (const replication_record& record : {instance_zero_record(), without_reference}) {
        for (const results_layout layout : EVERY_LAYOUT) {
            // The older layout is for benchmark instances, so the record without a reference is
            // not tried in it.
            if (layout == results_layout::older && !record.reference) continue;
            std::string row = results_row(record, "tosken", "wall", 0, layout);
            // Takes off the line break, which read_row adds again.
            row.pop_back();
            SCOPED_TRACE(row);
            // Each row is read twice, under its header and with none. Both ways must give the same
            // values, which holds because the layouts differ in their number of fields: 19, 18, 17
            // and 14.
            for (const std::optional<results_layout> told :
                 {std::optional<results_layout>(layout), std::optional<results_layout>()}) {
                const read_back read = read_row(row, told);
                // Has to end the test on failure, since the next line uses the value.
                ASSERT_TRUE(read.values) << read.problem;
                const results_row_values& back = *read.values;
                // The row was written without an iteration budget, and its empty field must read
                // as 0.
                EXPECT_EQ(back.iterations, 0);
                EXPECT_EQ(back.clock, "wall");
                EXPECT_EQ(back.check_given, layout != results_layout::older);
                // Worked out by the reader as the seed less the replication, 102 - 2.
                EXPECT_EQ(back.first_seed, 100u);
                EXPECT_EQ(back.record.seed, 102u);
                // A row without the column ran with the defaults it is read with.
                EXPECT_EQ(back.record.parameters,
                          records_parameters(layout) ? record.parameters : "greedy-weight=0.55");
                // A row of the earlier layouts kept no steps.
                EXPECT_EQ(back.steps_given, layout == results_layout::current);
                // Where the column is absent the steps are 0, the same number a real row may hold.
                // That is why steps_given is checked beside it.
                EXPECT_EQ(back.record.steps, layout == results_layout::current ? record.steps : 0);
                EXPECT_EQ(back.record.instance_id, record.instance_id);
                EXPECT_EQ(back.record.instance_name, record.instance_name);
                EXPECT_EQ(back.record.replication, record.replication);
                EXPECT_EQ(back.record.job_count, record.job_count);
                EXPECT_EQ(back.record.machine_count, record.machine_count);
                // Compares two optionals, so an absent reference must come back absent and not as
                // a number.
                EXPECT_EQ(back.record.reference, record.reference);
                EXPECT_EQ(back.record.budget_ms, record.budget_ms);
                EXPECT_EQ(back.record.best_flowtime, record.best_flowtime);
                // The older layout kept no check: the reader recomputes it.
                EXPECT_EQ(back.record.check_passed, layout == results_layout::older || record.check_passed);
                // Exactly the same doubles, so a summary's statistics equal the run's.
                EXPECT_EQ(back.record.time_to_best, record.time_to_best);
                EXPECT_EQ(back.record.total_time, record.total_time);
                EXPECT_EQ(back.record.best_sequence, record.best_sequence);
            }
        }
    }
}

// Replaces field k (0-based) of row.
std::string with_field(const std::string& row, int k, const std::string& value) {
    // Steps past k commas to the start of the field. The row must have more than k fields, and
    // quotes are not looked at, so it must have no comma inside a field up to the one replaced.
    // With "a,b,c", k 1 and "x", start is 2, end is 3 and the result "a,x,c".
    std::size_t start = 0;
    for (int i = 0; i < k; ++i) start = row.find(',', start) + 1;
    const std::size_t end = row.find(',', start);
    // The last field has no comma after it, and then nothing follows the new value.
    return row.substr(0, start) + value + (end == std::string::npos ? "" : row.substr(end));
}

// Each case spoils a valid row in one place, or in two where the fault needs both, and expects the
// exact description of it.
TEST(ResultsTable, MalformedRowsAreNamed) {
    std::string valid = results_row(instance_zero_record(), "tosken", "wall", 5);
    valid.pop_back();
    std::string older = results_row(instance_zero_record(), "tosken", "wall", 5, results_layout::older);
    older.pop_back();
    // The record's own sequence as text, so that a case can spoil one part of the permutation and
    // leave the rest as it was.
    const std::string permutation = "19 18 17 16 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1 0";
    struct malformed_case {
        std::string row;
        std::optional<results_layout> layout;
        const char* problem;
    };
    const std::optional<results_layout> current = results_layout::current;
    // Fields are numbered from 0 in header order, so in the current layout 4 is the seed, 12 the
    // reference, 13 the deviation and 17 the permutation. Several values lie just past a limit:
    // replication 20 of 0-19, a seed of 2 to the power 32, a best time of 10.5 against a total of
    // 10.001. Seed 1 with replication 2 would need a first seed of -1. The quotes around one
    // permutation keep its two commas inside the field.
    const malformed_case cases[] = {
        {",", current, "expected 19 fields as in the header, found 2"},
        {valid + ",", current, "expected 19 fields as in the header, found 20"},
        {"not,1,row", std::nullopt, "expected 19 fields (or the 18, 17 or 14 of older headers), found 3"},
        {valid, results_layout::older, "expected 14 fields as in the header, found 19"},
        {valid, results_layout::stepless, "expected 18 fields as in the header, found 19"},
        {with_field(valid, 0, "varnel"), current, "a row of 'varnel', not of tosken"},
        {with_field(valid, 1, "-1"), current, "instance is not a number 0 or above"},
        {with_field(valid, 1, "x"), current, "instance is not a number 0 or above"},
        {with_field(valid, 2, ""), current, "instance_name is empty"},
        {with_field(valid, 3, "20"), current, "replication is not a number 0-19"},
        {with_field(valid, 4, "1"), current, "seed is not a first seed + replication"},
        {with_field(valid, 4, "4294967296"), current, "seed is not a first seed + replication"},
        {with_field(valid, 5, "0"), current, "jobs or machines is not a count of at least 1"},
        {with_field(valid, 6, "x"), current, "jobs or machines is not a count of at least 1"},
        {with_field(valid, 7, "gpu"), current, "clock is neither wall nor cpu"},
        {with_field(valid, 8, "0"), current, "budget_ms is not positive"},
        {with_field(valid, 9, "0"), current, "iterations is neither empty nor a positive count"},
        {with_field(valid, 10, ""), current, "steps is not a count 0 or above"},
        {with_field(valid, 10, "-1"), current, "steps is not a count 0 or above"},
        {with_field(valid, 10, "2.5"), current, "steps is not a count 0 or above"},
        {with_field(valid, 11, "1.5"), current, "flowtime is not a number"},
        {with_field(valid, 12, "-3"), current, "reference is neither empty nor a flowtime"},
        // The deviation must be the one of the flowtime and the reference,
        // so that a hand-edited flowtime or reference does not go unseen.
        {with_field(valid, 12, "14954"), current, "rpd is not the deviation of flowtime from reference"},
        {with_field(valid, 13, "nan"), current, "rpd is not the deviation of flowtime from reference"},
        {with_field(with_field(valid, 12, ""), 13, "0.3"), current, "rpd is given without a reference"},
        {with_field(valid, 14, "ok"), current, "check is neither pass nor fail"},
        {with_field(valid, 16, ""), current, "time_to_best_s or total_time_s is not a number"},
        {with_field(valid, 15, "-0.5"), current, "time_to_best_s or total_time_s is negative"},
        {with_field(with_field(valid, 15, "-2"), 16, "-1"), current, "time_to_best_s or total_time_s is negative"},
        {with_field(valid, 15, "10.5"), current, "time_to_best_s is above total_time_s"},
        // The syntax of every reader of permutations (permutation_text.hpp).
        {with_field(valid, 17, "1 2 3"), current, "permutation: 3 job numbers for 20 jobs"},
        {with_field(valid, 17, permutation + " 4"), current, "permutation: 21 job numbers for 20 jobs"},
        {with_field(valid, 17, "\"" + permutation + ",,\""), current,
         "permutation: two commas with no job number between them"},
        {with_field(valid, 17, "x" + permutation.substr(1)), current, "permutation: 'x9' is not a job number"},
        {with_field(valid, 17, "65536" + permutation.substr(permutation.find(' '))), current,
         "permutation: job 65536 is above every job index (at most 65535)"},
        {with_field(valid, 18, ""), current, "parameters is empty"},
        // The older layout holds benchmark instances only.
        {with_field(older, 1, "150"), std::nullopt, "instance is not an id 0-149"},
        {with_field(older, 10, "0.5"), results_layout::older, "rpd is not the deviation of flowtime from reference"},
    };
    for (const malformed_case& c : cases) {
        SCOPED_TRACE(c.row);
        const read_back read = read_row(c.row, c.layout);
        EXPECT_FALSE(read.values);
        // An exact match also fixes which fault is named when a row has more than one, as with the
        // two negative times.
        EXPECT_EQ(read.problem, c.problem);
    }
    // The counterpart of the cases above: the unspoiled row is accepted, and so are the nearest
    // permitted values, such as an empty iteration budget, 0 steps and the other clock.
    EXPECT_EQ(read_row(valid, current).values->iterations, 5);
    EXPECT_EQ(read_row(with_field(valid, 9, ""), current).values->iterations, 0);
    EXPECT_EQ(read_row(with_field(valid, 10, "0"), current).values->record.steps, 0);
    EXPECT_EQ(read_row(with_field(valid, 7, "cpu"), current).values->clock, "cpu");
}

// The reader of every command: columns by name, headers wherever files were
// joined, CR line ends, blank lines, quoted fields, and the torn last row.
TEST(ResultsFile, ReadsRowsByTheColumnsOfTheirHeader) {
    // A repeated header (files joined by cat) names the columns again; a
    // later line of words that is no header met before is a row.
    const results_file file =
        results_of_text("r.csv", "b,a\r\n1,2\n\n  \nb,a\n\"p,q\",\"say \"\"hi\"\"\"\nnot,words\n5,");
    ASSERT_EQ(file.rows.size(), 3u);
    EXPECT_TRUE(file.has_header);
    // Row numbers are lines of the file, with headers and blank lines counted, so that a message
    // leads to the right place in it.
    EXPECT_EQ(file.rows[0].number, 2);
    // The header puts b before a, so "1,2" gives b the 1 and a the 2. The value of a also shows
    // that the carriage return after the header did not become part of its name.
    EXPECT_EQ(file.rows[0]["a"], "2");
    EXPECT_EQ(file.rows[0]["b"], "1");
    EXPECT_FALSE(file.rows[0].has("program"));
    // A column that is not there reads as empty. The call to has is what tells it from an empty
    // field.
    EXPECT_EQ(file.rows[0]["program"], "");
    EXPECT_EQ(file.rows[1]["b"], "p,q");
    // A doubled quote inside a quoted field stands for one quote.
    EXPECT_EQ(file.rows[1]["a"], "say \"hi\"");
    EXPECT_EQ(file.rows[2]["b"], "not");
    EXPECT_EQ(file.rows[2].number, 7);
    // The text "5," has the two fields that the header asks for, so it is the missing line break
    // that marks it as cut short.
    EXPECT_EQ(file.warnings,
              std::vector<std::string>{"r.csv:8: the last row has no line break (a write cut short); skipped"});
    struct fault_case {
        const char* text;
        const char* what;
    };
    for (const fault_case& c : {fault_case{"a,b\n1,\"2\n", "r.csv:2: a quoted field is not closed"},
                                fault_case{"a,b\n1,2,3\n", "r.csv:2: expected 2 fields as in the header, found 3"}}) {
        try {
            results_of_text("r.csv", c.text);
            // Reached only when no error was thrown.
            ADD_FAILURE() << c.text;
        } catch (const results_error& error) {
            EXPECT_EQ(std::string(error.what()), c.what);
            EXPECT_EQ(error.file(), "r.csv");
            EXPECT_EQ(error.line(), 2);
        }
    }
}

// A file begun in an earlier layout, even with a CR line end, is continued
// in that layout, so its rows stay under their header; a new one, or one
// begun with no known header, takes the current layout with the steps.
TEST(ResultsTable, AFileIsContinuedInTheLayoutItBeganWith) {
    const scratch_directory scratch;
    replication_record next = instance_zero_record();
    // Replication 3 with seed 103 keeps the first seed at 100, so the added row belongs to the
    // same run as the one in the file.
    next.replication = 3;
    next.seed = 103;
    for (const results_layout layout : EVERY_LAYOUT) {
        // One file for each layout, told apart by the number of its enumerator.
        const std::string name = "begun" + std::to_string(static_cast<int>(layout)) + ".csv";
        const std::string path = (scratch.path / name).string();
        // The header ends in a carriage return and a line feed, the row in a line feed alone. The
        // layout must be recognized despite the extra character.
        const std::string begun =
            std::string(header_of(layout)) + "\r\n" + results_row(instance_zero_record(), "tosken", "wall", 0, layout);
        { std::ofstream(path, std::ios::binary) << begun; }
        EXPECT_EQ(appended_layout(path), layout);
        output_files files(scratch.path.string(), "");
        { results_table(path, "tosken", "wall", 0, files).write_row(next); }
        // The table was a temporary and is gone by now, so a failure while it was written or
        // closed has had its chance to be recorded.
        EXPECT_FALSE(files.output_failed());
        // Comparing the whole file shows that the old bytes stayed as they were, that no second
        // header was added and that the new row has the old layout.
        EXPECT_EQ(scratch.read(name.c_str()), begun + results_row(next, "tosken", "wall", 0, layout))
            << header_of(layout);
    }
    const std::string fresh = (scratch.path / "fresh.csv").string();
    EXPECT_EQ(appended_layout(fresh), results_layout::current);  // missing
    output_files files(scratch.path.string(), "");
    { results_table(fresh, "tosken", "wall", 0, files).write_row(instance_zero_record()); }
    // A file that did not exist gets the header first and then the row, both in the current
    // layout.
    EXPECT_EQ(scratch.read("fresh.csv"),
              std::string(RESULTS_HEADER) + "\n" + results_row(instance_zero_record(), "tosken", "wall", 0));
    EXPECT_NE(scratch.read("fresh.csv").find(",5,15001,"), std::string::npos);  // the steps before the flowtime
}

}  // namespace
}  // namespace fsb

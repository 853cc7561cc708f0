#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "instances/benchmark_tables.hpp"
#include "results/results_table.hpp"
#include "support/program_runner.hpp"
#include "support/scratch_directory.hpp"
#include "support/test_replication_searches.hpp"

namespace fsb {
namespace {

using namespace testing_support;

// Googletest builds a new fixture object for each test, so the tests have separate scratch
// directories and can reuse names such as whole.csv. Within one test the directory is shared: a
// table written by one run is there for the next.
class ResultsSummary : public ::testing::Test {
protected:
    // The words come by value, so a caller can pass the same list to several runs and find it
    // unchanged. The output directory is added last, which also puts an option after the file
    // names that follow --summarize. A new clock is made for each run, so no run starts from the
    // readings of the one before.
    program_run run(const char* program, const char* sub, std::vector<std::string> words) {
        words.insert(words.end(), {"--output-dir", dir(sub)});
        return run_program_with(program, words, with_clock(shuffled_search, quarter_second_per_reading()));
    }
    std::string dir(const char* sub) const { return (scratch.path / sub).string(); }
    std::string file(const char* name) const { return (scratch.path / name).string(); }
    std::string read(const char* sub, const char* name) const { return read_file(scratch.path / sub / name); }
    void write(const char* name, const std::string& text) const {
        // Binary mode keeps the line breaks as given, which matters for tables whose exact bytes
        // are under test. The temporary stream is closed at the end of the statement, so the file
        // is complete before a run reads it.
        std::ofstream(scratch.path / name, std::ios::binary) << text;
    }
    scratch_directory scratch;
};

// A run cut by instances into two tables must summarize into the same bytes as one run over all of
// them, whatever the order in which the slices ran or are named.
TEST_F(ResultsSummary, SlicesSummarizedEqualOneRun) {
    const std::vector<std::string> budget = {"--replications", "3", "--iterations", "2"};
    // Adds the common budget to a run's own words. The slices and the whole run must agree on it,
    // since a summary refuses rows of differing budgets.
    auto with = [&budget](std::vector<std::string> words) {
        words.insert(words.end(), budget.begin(), budget.end());
        return words;
    };
    // The list 0-12,140 names 14 instances. The slices below hold seven each, 5-9 with 11-12 and
    // 0-4 with 10 and 140, so together they cover it without overlap.
    ASSERT_EQ(run("tosken", "whole", with({"--instances", "0-12,140", "--results", file("whole.csv")})).status, 0);
    // The slices split groups 0 and 1 and run in the other order.
    ASSERT_EQ(run("tosken", "b", with({"--instances", "5-9,11-12", "--results", file("b.csv"), "--jobs", "3"})).status,
              0);
    ASSERT_EQ(run("tosken", "a", with({"--instances", "0-4,10,140", "--results", file("a.csv")})).status, 0);

    // Here a.csv is named first although b.csv was written first, and b.csv comes from a run with
    // --jobs 3. Neither may show in the merged files.
    const program_run merged = run("tosken", "merged", {"--summarize", file("a.csv"), file("b.csv")});
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.out, "");  // the console lines are not repeated
    EXPECT_EQ(merged.err, "");
    EXPECT_EQ(read("merged", "Permutation.txt"), read("whole", "Permutation.txt"));
    EXPECT_EQ(read("merged", "Deviation.txt"), read("whole", "Deviation.txt"));
    // The per-reading clock makes every replication's times independent of
    // what ran before it, so even the time statistics agree.
    EXPECT_EQ(read("merged", "sta_prd.txt"), read("whole", "sta_prd.txt"));
    // The whole run leaves a non-empty error.txt, as the next check shows, while the summary
    // creates none at all.
    EXPECT_FALSE(std::filesystem::exists(scratch.path / "merged" / "error.txt"));
    EXPECT_NE(read("whole", "error.txt"), "");

    // The table itself is checked too. A search backwards from position 0 can match only at the
    // very start, so a result of 0 means that the text begins with the header. The line count is
    // one header and 14 instances times 3 replications, 43 in all.
    const std::string rows = read_file(file("whole.csv"));
    EXPECT_EQ(rows.rfind(std::string(RESULTS_HEADER) + "\n", 0), 0u);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 1 + 14 * 3);
}

// A run split into shares, each into its own results file, summarizes into
// the files of the whole run; a share writes only its rows.
TEST_F(ResultsSummary, SharesSummarizedEqualOneRun) {
    // Seven instances with 3 replications make 21 pairs to divide among the shares.
    const std::vector<std::string> run_options = {"--instances", "0-2,30,60,90,140", "--replications",
                                                  "3",           "--iterations",     "2"};
    auto with = [&run_options](std::vector<std::string> words) {
        words.insert(words.end(), run_options.begin(), run_options.end());
        return words;
    };
    ASSERT_EQ(run("tosken", "whole", with({"--results", file("whole.csv")})).status, 0);
    // Collects the summary's command line while the shares run. The files go in by share number,
    // so the last word is the table of share 3 until options are added.
    std::vector<std::string> merge = {"--summarize"};
    std::size_t rows = 0;
    for (const char* share : {"1/3", "2/3", "3/3"}) {
        // The first character of "2/3" is the share's index, which gives share-2.csv.
        const std::string name = std::string("share-") + share[0] + ".csv";
        const program_run part = run("tosken", "share", with({"--share", share, "--results", file(name.c_str())}));
        ASSERT_EQ(part.status, 0) << part.err;
        EXPECT_EQ(part.out, "");
        const std::string written = read_file(file(name.c_str()));
        // One line of each table is its header and is not counted as a row.
        rows += static_cast<std::size_t>(std::count(written.begin(), written.end(), '\n')) - 1;
        merge.push_back(file(name.c_str()));
    }
    // All three shares were given the same output directory, so one check covers them: none wrote
    // the statistics of a run it holds only a part of.
    EXPECT_FALSE(std::filesystem::exists(scratch.path / "share" / "Permutation.txt"));
    // The sum shows that the shares together hold 21 rows. That no pair is there twice follows
    // from the summary below, which would refuse a repeated one.
    EXPECT_EQ(rows, 7u * 3);
    // A share resumed counts its own replications, and runs none again.
    const program_run again =
        run("tosken", "share", with({"--share", "1/3", "--results", file("share-1.csv"), "--resume"}));
    ASSERT_EQ(again.status, 0) << again.err;
    // The expected count is taken from the file after the resumed run, so the test does not depend
    // on how many pairs share 1 is dealt. The same number stands for done and for total, which
    // leaves 0 to run.
    const std::string first_share = read_file(file("share-1.csv"));
    const auto first_rows = std::count(first_share.begin(), first_share.end(), '\n') - 1;
    EXPECT_EQ(again.err, "tosken: resuming " + file("share-1.csv") + ": " + std::to_string(first_rows) + " of " +
                             std::to_string(first_rows) + " replications done, running the other 0\n");
    const program_run merged = run("tosken", "merged", merge);
    ASSERT_EQ(merged.status, 0) << merged.err;
    for (const char* name : {"Permutation.txt", "Deviation.txt", "sta_prd.txt"})
        EXPECT_EQ(read("merged", name), read("whole", name)) << name;
    // With the run's instances and replications, a summary names every pair
    // no row holds: here those of a share that wrote nothing.
    std::vector<std::string> two_of_three(merge.begin(), merge.end() - 1);
    // Leaving out the last word drops share 3. The instances and replications must be given here,
    // because they are what the rows at hand are measured against.
    two_of_three.insert(two_of_three.end(), {"--instances", "0-2,30,60,90,140", "--replications", "3"});
    const program_run lacking = run("tosken", "lacking", two_of_three);
    EXPECT_EQ(lacking.status, 2);
    EXPECT_EQ(lacking.err.rfind("tosken: missing: ", 0), 0u) << lacking.err;
    EXPECT_NE(lacking.err.find("(instance, replication) pairs of the run no row holds: "), std::string::npos)
        << lacking.err;
    // The refusal comes before the output directory is made, so nothing is left that could be
    // taken for a summary.
    EXPECT_FALSE(std::filesystem::exists(scratch.path / "lacking"));
    // From here the last four words are --instances, its list, --replications and 3. The
    // replacement further down counts back from the end and relies on this.
    merge.insert(merge.end(), {"--instances", "0-2,30,60,90,140", "--replications", "3"});
    const program_run checked = run("tosken", "checked", merge);
    ASSERT_EQ(checked.status, 0) << checked.err;
    EXPECT_EQ(read("checked", "Permutation.txt"), read("whole", "Permutation.txt"));
    // An instance of the run that no row holds at all is named too.
    merge.back() = "3";
    // Third from the end is the instance list. It gains 145, which no share ran.
    merge[merge.size() - 3] = "0-2,30,60,90,140,145";
    const program_run unrun = run("tosken", "unrun", merge);
    EXPECT_EQ(unrun.status, 2);
    // With no row for instance 145, its replications 0, 1 and 2 are all missing, and they are
    // reported as the range 0-2.
    EXPECT_NE(unrun.err.find("instance 145: 0-2"), std::string::npos) << unrun.err;
    // A share needs a results file, and an index within its count.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--share", "2/3"},
                                                std::vector<std::string>{"--share", "4/3", "--results", file("x.csv")},
                                                std::vector<std::string>{"--share", "0/3", "--results", file("x.csv")},
                                                std::vector<std::string>{"--share", "3", "--results", file("x.csv")}})
        EXPECT_EQ(run("tosken", "bad", with(bad)).status, 2) << bad[1];
}

// Two runs in turn append to one table. The second must notice that the header is already there,
// and add its rows after those of the first.
TEST_F(ResultsSummary, AppendingToATableKeepsOneHeader) {
    ASSERT_EQ(run("tosken", "one", {"--instances", "0", "--replications", "2", "--results", file("t.csv")}).status, 0);
    ASSERT_EQ(run("tosken", "two", {"--instances", "1", "--replications", "2", "--results", file("t.csv")}).status, 0);
    const std::string rows = read_file(file("t.csv"));
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 1 + 4);
    // The search starts at position 1 to pass over the header at position 0, so a match would be a
    // second one.
    EXPECT_EQ(rows.find(RESULTS_HEADER, 1), std::string::npos);
    // The first row begins right after the first line break. The 17 characters compared are
    // exactly the program, instance, name and replication fields with their commas, which shows
    // that the first run's rows were kept in front.
    EXPECT_EQ(rows.substr(rows.find('\n') + 1, 17), "tosken,0,ta001,0,");
}

// Found before anything runs: a run that could keep no row is refused, so
// that no long run ends with nothing to summarize or resume from.
TEST_F(ResultsSummary, AnUnwritableTableIsABadArgument) {
    // A directory in the table's place makes opening it for append fail with a reason known
    // beforehand.
    std::filesystem::create_directory(scratch.path / "t.csv");
    const program_run result =
        run("tosken", "out", {"--instances", "0", "--replications", "1", "--results", file("t.csv")});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "tosken: --results " + file("t.csv") + ": cannot append to it: Is a directory\n");
    // The output directory is missing as well, so the table was tried before any other output was
    // prepared.
    EXPECT_FALSE(std::filesystem::exists(dir("out")));
}

// Builds one good table and a set of faulty ones, then checks for each combination the complete
// message, the exit status and that no output directory appears.
TEST_F(ResultsSummary, BadInputIsRejectedWithFileAndLineAndNothingWritten) {
    // The good table has instances 0 and 1 with replications 0-2. The tables made next hold
    // instance 2, so combined with it they repeat no pair and the refusal must come from the
    // setting that differs.
    ASSERT_EQ(
        run("tosken", "source", {"--instances", "0-1", "--replications", "3", "--results", file("good.csv")}).status,
        0);
    ASSERT_EQ(
        run("varnel", "other", {"--instances", "2", "--replications", "3", "--results", file("varnel.csv")}).status, 0);
    // Instance 2 under other budgets: slices of one summary must share theirs.
    ASSERT_EQ(run("tosken", "slower",
                  {"--instances", "2", "--replications", "3", "--time-factor", "50", "--results", file("slower.csv")})
                  .status,
              0);
    ASSERT_EQ(run("tosken", "counted",
                  {"--instances", "2", "--replications", "3", "--iterations", "3", "--results", file("counted.csv")})
                  .status,
              0);
    // Instance 2 under another first seed, and under other parameters.
    ASSERT_EQ(run("tosken", "seeded",
                  {"--instances", "2", "--replications", "3", "--first-seed", "7", "--results", file("seeded.csv")})
                  .status,
              0);
    ASSERT_EQ(
        run("tosken", "tuned",
            {"--instances", "2", "--replications", "3", "--temperature-factor", "0.4", "--results", file("tuned.csv")})
            .status,
        0);
    std::vector<std::string> lines;
    {
        std::ifstream in(file("good.csv"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    // The picks below rely on this order: lines[1] to lines[3] are instance 0, lines[4] to
    // lines[6] instance 1, and lines[0] is the header.
    ASSERT_EQ(lines.size(), 7u);  // header, instance 0 replications 0-2, instance 1 replications 0-2
    const std::string header = lines[0] + "\n";
    // Joins the rows with the given indices, in the given order and with repeats allowed. No
    // header is added, so a table can also be made without one.
    auto rows = [&lines](std::initializer_list<int> picks) {
        std::string text;
        for (int k : picks) text += lines[k] + "\n";
        return text;
    };
    write("duplicate.csv", header + rows({1, 2, 3, 2}));
    write("garbage.csv", header + rows({1, 2}) + "not,a,row\n" + rows({3}));
    // Row 6 is left out, which is replication 2 of instance 1.
    write("fewer.csv", header + rows({1, 2, 3, 4, 5}));
    write("gap.csv", rows({1, 3}));
    write("empty.csv", header);
    // Two shares of three: the one that holds replication 1 is not given.
    write("share1.csv", header + rows({1, 4}));
    // Rows 2 and 5, replication 1 of both instances, are in neither share.
    write("share3.csv", header + rows({3, 6}));

    // The files are in command line order, which decides which one is reported as differing from
    // the other. The message lacks the program's prefix and the final line break.
    struct rejected_case {
        std::vector<std::string> files;
        std::string message;
    };
    // No case passes --replications, so the 0-2 in the messages comes from the rows themselves:
    // gap.csv holds replications 0 and 2, hence 1 is missing. When two files disagree, the later
    // one is blamed and the earlier one quoted, each with the line of its row.
    const rejected_case cases[] = {
        {{file("good.csv"), file("varnel.csv")}, file("varnel.csv") + ":2: a row of 'varnel', not of tosken"},
        {{file("duplicate.csv")},
         file("duplicate.csv") + ":5: instance 0 replication 1 again, first at " + file("duplicate.csv") + ":3"},
        {{file("good.csv"), file("good.csv")},
         file("good.csv") + ":2: instance 0 replication 0 again, first at " + file("good.csv") + ":2"},
        {{file("garbage.csv")}, file("garbage.csv") + ":4: expected 19 fields as in the header, found 3"},
        // A run stopped before its end: what is missing, and how to finish it.
        {{file("fewer.csv")},
         "incomplete: 1 replication missing (of 0-2 per instance): instance 1: 2; the rows of these instances are in " +
             file("fewer.csv") +
             ": add the results file that holds the missing ones (another share's or slice's), or finish the run that "
             "was to write them with its options and --resume, then summarize"},
        {{file("share1.csv"), file("share3.csv")},
         "incomplete: 2 replications missing (of 0-2 per instance): instance 0: 1; instance 1: 1; the rows of these "
         "instances are in " +
             file("share1.csv") + ", " + file("share3.csv") +
             ": add the results file that holds the missing ones (another share's or slice's), or finish the run "
             "that was to write them with its options and --resume, then summarize"},
        {{file("gap.csv"), file("fewer.csv")},
         file("fewer.csv") + ":2: instance 0 replication 0 again, first at " + file("gap.csv") + ":1"},
        {{file("gap.csv")},
         "incomplete: 1 replication missing (of 0-2 per instance): instance 0: 1; the rows of these instances are in " +
             file("gap.csv") +
             ": add the results file that holds the missing ones (another share's or slice's), or finish the run that "
             "was to write them with its options and --resume, then summarize"},
        {{file("good.csv"), file("slower.csv")},
         file("slower.csv") + ":2: run with --time-factor 50, but " + file("good.csv") + ":2 with --time-factor 100"},
        {{file("good.csv"), file("counted.csv")},
         file("counted.csv") + ":2: run with --time-factor 100 --iterations 3, but " + file("good.csv") +
             ":2 with --time-factor 100"},
        {{file("good.csv"), file("seeded.csv")},
         file("seeded.csv") + ":2: run with --first-seed 7, but " + file("good.csv") + ":2 with 100"},
        {{file("good.csv"), file("tuned.csv")},
         file("tuned.csv") +
             ":2: run with the parameters greedy-weight=0.55;temperature-factor=0.4;largest-block=16;"
             "trial-fraction=0.3, but " +
             file("good.csv") +
             ":2 with greedy-weight=0.55;"
             "temperature-factor=0.2;largest-block=16;trial-fraction=0.3"},
        {{file("empty.csv")}, "no result rows to summarize"},
        {{file("missing.csv")}, file("missing.csv") + ": cannot be read: No such file or directory"},
    };
    for (const rejected_case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> words = {"--summarize"};
        words.insert(words.end(), c.files.begin(), c.files.end());
        // Each case uses the same output directory. The check that it does not exist therefore
        // also shows that no earlier case made it.
        const program_run result = run("tosken", "summary", words);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        // The whole error output is compared, so a second message or a stray warning would fail
        // the case too.
        EXPECT_EQ(result.err, "tosken: " + c.message + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir("summary")));
    }
}

// A file begun before the rows named their instance, clock and check goes on
// in its own layout when a run appends to it, and summarizes, alone or with
// files of the current layout, as one run.
TEST_F(ResultsSummary, IncompleteRunsAreListedAndATornLastRowIsSkipped) {
    ASSERT_EQ(
        run("tosken", "whole", {"--instances", "0-11", "--replications", "2", "--results", file("whole.csv")}).status,
        0);
    std::vector<std::string> lines;
    {
        std::ifstream in(file("whole.csv"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    // Twelve instances with two replications: instance 0 is in lines[1] and lines[2], instance 1
    // in lines[3] and lines[4], and so on.
    ASSERT_EQ(lines.size(), 1u + 24u);
    // All of instance 0, the first replication of the others: eleven
    // instances lack their second, ten of them listed.
    std::string halves = lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n";
    // Odd indices from 3 to 23 are replication 0 of instances 1 to 11. Instance 0 keeps both its
    // rows, which tells the summary that two replications are expected of the others.
    for (std::size_t k = 3; k < lines.size(); k += 2) halves += lines[k] + "\n";
    write("halves.csv", halves);
    program_run result = run("tosken", "summary", {"--summarize", file("halves.csv")});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "tosken: incomplete: 11 replications missing (of 0-1 per instance): instance 1: 1; instance "
              "2: 1; instance 3: 1; instance 4: 1; instance 5: 1; instance 6: 1; instance 7: 1; instance 8: "
              "1; instance 9: 1; instance 10: 1; and 1 more; the rows of these instances are in " +
                  file("halves.csv") +
                  ": add the results file that holds the missing ones (another share's or slice's), or finish the run "
                  "that was to write them with its options and --resume, then summarize\n");

    // A row cut short by a crash is the last one: skipped, and the rows
    // before it summarized.
    const std::string whole_rows = read_file(file("whole.csv"));
    write("torn.csv", whole_rows + lines[5].substr(0, 30));
    result = run("tosken", "summary", {"--summarize", file("torn.csv")});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "tosken: warning: " + file("torn.csv") +
                              ":26: the last row has no line break (a write cut short); skipped\n");
    // The totals match those of the whole run, so the fragment added nothing to them.
    for (const char* name : {"Permutation.txt", "Deviation.txt", "sta_prd.txt"})
        EXPECT_EQ(read("summary", name), read("whole", name)) << name;
}

TEST_F(ResultsSummary, ARowOfNoResultWritesItsOwnPermutationField) {
    // A search that found nothing: the empty-value flowtime, a sequence of
    // zeros, a failed check. It is the best of its instance, so its record
    // is the one written: the zeros of the row, nothing else.
    replication_record record{};
    record.instance_id = 0;
    record.instance_name = benchmark_name(0);
    record.replication = 0;
    record.seed = 100;
    // The field has to be filled, as a row with empty parameters does not read back.
    record.parameters = "greedy-weight=0.55;temperature-factor=0.2;largest-block=16;trial-fraction=0.3";
    record.job_count = 20;
    record.machine_count = 5;
    record.reference = REFERENCE_FLOWTIMES[0];
    record.budget_ms = 10000.0;
    // This value appears in the expected output as 2147483647, the largest signed 32-bit number.
    record.best_flowtime = NO_VALUE;
    record.check_passed = false;
    // One zero for each of the 20 jobs. This is no valid permutation, and the summary still has to
    // accept the row.
    record.best_sequence.assign(20, 0);
    // The row brings its own line break, so it is not taken for one cut short. As replication 0 of
    // the single instance present, it makes a complete table by itself.
    write("none.csv", std::string(RESULTS_HEADER) + "\n" + results_row(record, "tosken", "wall", 0));
    const program_run result = run("tosken", "summary", {"--summarize", file("none.csv")});
    EXPECT_EQ(result.status, 0) << result.err;
    // Each job is written three characters wide with a comma after it, so twenty zeros become
    // twenty copies of the same four characters.
    std::string zeros;
    for (int j = 0; j < 20; ++j) zeros += "  0,";
    EXPECT_EQ(read("summary", "Permutation.txt"), "\n 20, 5,2147483647,\t" + zeros);
}

TEST_F(ResultsSummary, FilesOfTheOlderLayoutAreContinuedAndSummarized) {
    const std::vector<std::string> budget = {"--replications", "3", "--iterations", "2"};
    auto with = [&budget](std::vector<std::string> words) {
        words.insert(words.end(), budget.begin(), budget.end());
        return words;
    };
    // The reference run keeps no table, since just its statistics files are compared at the end.
    ASSERT_EQ(run("tosken", "whole", with({"--instances", "0-2,140"})).status, 0);
    // The file holds an older header and no rows yet. That line alone must make the next two runs
    // write in the older layout.
    write("older.csv", std::string(OLDER_RESULTS_HEADER) + "\n");
    ASSERT_EQ(run("tosken", "a", with({"--instances", "0", "--results", file("older.csv")})).status, 0);
    ASSERT_EQ(run("tosken", "b", with({"--instances", "1", "--results", file("older.csv")})).status, 0);
    ASSERT_EQ(run("tosken", "c", with({"--instances", "2,140", "--results", file("current.csv")})).status, 0);

    std::ifstream in(file("older.csv"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u + 2 * 3);
    EXPECT_EQ(lines[0], OLDER_RESULTS_HEADER);
    // Thirteen commas separate fourteen fields. The permutation's job numbers are separated by
    // spaces and add none.
    for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), 13);

    // The two layouts are mixed in one summary, and the file with the later instances is named
    // first, so the result depends neither on layout nor on file order.
    const program_run merged = run("tosken", "merged", {"--summarize", file("current.csv"), file("older.csv")});
    EXPECT_EQ(merged.status, 0) << merged.err;
    for (const char* name : {"Permutation.txt", "Deviation.txt", "sta_prd.txt"})
        EXPECT_EQ(read("merged", name), read("whole", name)) << name;
}

}  // namespace
}  // namespace fsb

// Resuming a run from its results file: an interrupted run and its resumed
// rest make the files of one whole run, and a file of another run is
// refused before anything is written.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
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

// The files compared between a resumed run and the whole one; the results file is compared
// separately, as it lies outside the output directory.
const char* const RESULT_FILES[] = {"Permutation.txt", "error.txt", "Deviation.txt", "sta_prd.txt"};

class ResumedRun : public ::testing::Test {
protected:
    // The run's options, into directory sub, its rows in sub.csv; changed
    // holds options given other values.
    std::vector<std::string> words(const char* sub, std::vector<std::string> extra = {},
                                   const std::vector<std::string>& changed = {}) const {
        std::vector<std::string> list = {"--instances", "0-1,10", "--replications", "3",     "--iterations", "5",
                                         "--results",   csv(sub), "--output-dir",   dir(sub)};
        for (std::size_t k = 0; k + 1 < changed.size(); k += 2) {
            const auto at = std::find(list.begin(), list.end(), changed[k]);
            if (at == list.end()) {
                list.insert(list.end(), {changed[k], changed[k + 1]});
            } else {
                *(at + 1) = changed[k + 1];
            }
        }
        list.insert(list.end(), extra.begin(), extra.end());
        return list;
    }
    std::string dir(const char* sub) const { return (scratch.path / sub).string(); }
    std::string csv(const char* sub) const { return (scratch.path / sub).string() + ".csv"; }
    std::string read(const char* sub, const char* name) const { return read_file(scratch.path / sub / name); }
    bool has(const char* sub, const char* name) const { return std::filesystem::exists(scratch.path / sub / name); }
    // Counts the searches run.
    replication_search counted(replication_search search) {
        return [this, search](const instance& inst, const solve_settings& settings) {
            ++searches;
            return search(inst, settings);
        };
    }
    void expect_same_run(const char* sub, const program_run& resumed) const {
        EXPECT_EQ(resumed.out, whole_console);  // the kept replications' lines too, in order
        for (const char* name : RESULT_FILES) EXPECT_EQ(read(sub, name), read("whole", name)) << name;
        EXPECT_EQ(read_file(csv(sub)), read_file(csv("whole")));
    }
    void SetUp() override {
        const program_run whole = run_program_with("tosken", words("whole"), timed_search);
        ASSERT_EQ(whole.status, 0) << whole.err;
        whole_console = whole.out;
        ASSERT_NE(read("whole", "error.txt"), "");  // every file is there to compare
    }
    scratch_directory scratch;
    std::string whole_console;
    std::atomic<int> searches{0};
};

TEST_F(ResumedRun, AnInterruptedRunResumedGivesTheFilesOfAWholeRun) {
    // Interrupted within instance 1: the prefix wrote instance 0's
    // permutation and error records; everything is written anew.
    const program_run cut = run_program_with("tosken", words("cut"), interrupting_at(1, 1, SIGINT));
    ASSERT_EQ(cut.status, 130);
    const std::string cut_permutation = read("cut", "Permutation.txt");
    const std::string cut_errors = read("cut", "error.txt");
    ASSERT_NE(cut_permutation, "");
    EXPECT_FALSE(has("cut", "Deviation.txt"));

    const program_run resumed = run_program_with("tosken", words("cut", {"--resume"}), counted(timed_search));
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(searches, 9 - 4);
    EXPECT_EQ(resumed.err, "tosken: resuming " + csv("cut") + ": 4 of 9 replications done, running the other 5\n" +
                               "tosken: the result files written before the resume are kept as "
                               "Permutation.txt.before-resume and error.txt.before-resume in " +
                               dir("cut") + "\n");
    expect_same_run("cut", resumed);
    EXPECT_EQ(read("cut", "Permutation.txt.before-resume"), cut_permutation);
    EXPECT_EQ(read("cut", "error.txt.before-resume"), cut_errors);
    EXPECT_FALSE(has("cut", "Permutation.txt.resuming"));

    // Resuming a finished run runs nothing and writes the same files again.
    searches = 0;
    const program_run again = run_program_with("tosken", words("cut", {"--resume"}), counted(timed_search));
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(searches, 0);
    expect_same_run("cut", again);
}

TEST_F(ResumedRun, AResumedRunCanBeInterruptedAndResumedAgain) {
    ASSERT_EQ(run_program_with("tosken", words("cut"), interrupting_at(0, 1, SIGTERM)).status, 143);
    const program_run second = run_program_with("tosken", words("cut", {"--resume"}), interrupting_at(10, 0, SIGINT));
    EXPECT_EQ(second.status, 130);
    EXPECT_NE(second.err.find("tosken: interrupted by SIGINT: 6 of 9 replications done; resume with: tosken "),
              std::string::npos)
        << second.err;
    EXPECT_EQ(second.err.find("--resume --resume"), std::string::npos);  // added once
    // The kept replications are reported as the run would have: group 0 whole.
    EXPECT_EQ(read("cut", "Deviation.txt"),
              lines_of(read("whole", "Deviation.txt"))[0] + "\n" + lines_of(read("whole", "Deviation.txt"))[1] + "\n");
    const program_run last = run_program_with("tosken", words("cut", {"--resume"}), timed_search);
    EXPECT_EQ(last.status, 0) << last.err;
    expect_same_run("cut", last);
}

TEST_F(ResumedRun, NothingDoneYetIsAFreshRunAndATornRowIsCutOff) {
    // No results file exists under this name. --resume then starts from nothing and is no error,
    // so the same command can be used for the first start and for every later one.
    const program_run fresh = run_program_with("tosken", words("fresh", {"--resume"}), timed_search);
    EXPECT_EQ(fresh.status, 0) << fresh.err;
    expect_same_run("fresh", fresh);

    // A crash in the middle of the fifth row: four rows kept, the torn one
    // cut off before the first new row is appended.
    const std::vector<std::string> lines = lines_of(read_file(csv("whole")));
    std::string rows;
    for (std::size_t k = 0; k <= 4; ++k) rows += lines[k] + "\n";
    std::ofstream(csv("torn"), std::ios::binary) << rows + lines[5].substr(0, 40);
    const program_run resumed = run_program_with("tosken", words("torn", {"--resume"}), counted(timed_search));
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    // The torn replication is searched again together with the four that never ran.
    EXPECT_EQ(searches, 5);
    EXPECT_EQ(resumed.err, "tosken: resuming " + csv("torn") + ": 4 of 9 replications done, running the other 5\n" +
                               "tosken: warning: " + csv("torn") +
                               ":6: the last row has no line break (a write cut short); removed before appending\n");
    // Equal results files show that the fragment is gone: had it stayed, the first new row would
    // have been joined to it.
    expect_same_run("torn", resumed);
}

TEST_F(ResumedRun, AFileOfAnotherRunIsRefusedBeforeAnythingIsWritten) {
    const std::vector<std::string> lines = lines_of(read_file(csv("whole")));
    ASSERT_EQ(lines.size(), 10u);
    const std::string header = lines[0] + "\n";
    // Replaces field k (0-based) of row n of the whole run.
    auto with_field = [&lines](std::size_t n, int k, const std::string& value) {
        const std::string& row = lines[n];
        std::size_t start = 0;
        for (int i = 0; i < k; ++i) start = row.find(',', start) + 1;
        const std::size_t end = row.find(',', start);
        return row.substr(0, start) + value + (end == std::string::npos ? "" : row.substr(end));
    };
    const std::string other_program = with_field(2, 0, "varnel");
    struct refused_case {
        std::string rows;
        std::vector<std::string> options;  // given other values than the run's
        std::string message;
    };
    const refused_case cases[] = {
        {header + lines[1] + "\n" + other_program + "\n", {}, ":3: a row of 'varnel', not of tosken"},
        {header + lines[1] + "\n",
         {"--time-factor", "50"},
         ":2: run with --time-factor 100 --iterations 5, but this run has --time-factor 50 --iterations 5"},
        {header + lines[1] + "\n",
         {"--iterations", "6"},
         ":2: run with --time-factor 100 --iterations 5, but this run has --time-factor 100 --iterations 6"},
        {header + with_field(1, 7, "cpu") + "\n",
         {},
         ":2: run with --time-factor 100 --iterations 5 --clock cpu, but this run has --time-factor 100 --iterations "
         "5"},
        {header + lines[1] + "\n", {"--instances", "1"}, ":2: instance 0 is not one of the instances run"},
        {header + lines[3] + "\n",
         {"--replications", "2"},
         ":2: replication 2 is not one of this run's 0-1 (--replications 2)"},
        {header + lines[1] + "\n" + lines[1] + "\n",
         {},
         ":3: instance 0 replication 0 again, first at " + csv("other") + ":2"},
        // A share keeps only its own pairs: ta001's first replication is
        // share 2's of 2 (the three 20 x 10 pairs go first), and share 4's of 35.
        {header + lines[1] + "\n",
         {"--share", "1/2"},
         ":2: replication 0 of instance 0 is share 2's of 2, not one of this run's, --share 1/2: resume each share "
         "with its own results file"},
        {header + lines[1] + "\n",
         {"--share", "2/35"},
         ":2: replication 0 of instance 0 is share 4's of 35, not one of this run's, --share 2/35: resume each "
         "share with its own results file"},
        // Rows whose values are not those of their instance or permutation.
        {header + with_field(1, 12, "14954") + "\n", {}, ":2: rpd is not the deviation of flowtime from reference"},
        {header + with_field(1, 6, "10") + "\n", {}, ":2: jobs and machines are not those of the instance"},
        {header + with_field(1, 8, "20000") + "\n",
         {},
         ":2: run with --time-factor 200 --iterations 5, but this run has --time-factor 100 --iterations 5"},
        // Another first seed, other parameters.
        {header + lines[1] + "\n",
         {"--first-seed", "7"},
         ":2: run with --first-seed 100, but this run has --first-seed 7"},
        {header + lines[1] + "\n",
         {"--largest-block", "3"},
         ":2: run with the parameters greedy-weight=0.55;temperature-factor=0.2;largest-block=16;trial-fraction=0.3, "
         "but this run has greedy-weight=0.55;temperature-factor=0.2;largest-block=3;trial-fraction=0.3"},
        {header + with_field(1, 18, "greedy-weight=0.5") + "\n",
         {},
         ":2: run with the parameters greedy-weight=0.5, but this run has "
         "greedy-weight=0.55;temperature-factor=0.2;largest-block=16;trial-fraction=0.3"},
    };
    const std::string untouched = dir("other");
    for (const refused_case& c : cases) {
        SCOPED_TRACE(c.message);
        std::ofstream(csv("other"), std::ios::binary) << c.rows;
        const std::vector<std::string> list = words("other", {"--resume"}, c.options);
        searches = 0;
        const program_run refused = run_program_with("tosken", list, counted(timed_search));
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err.rfind("tosken: " + csv("other") + c.message, 0), 0u) << refused.err;
        EXPECT_EQ(refused.err.find('\n'), refused.err.size() - 1) << refused.err;
        EXPECT_EQ(searches, 0);
        EXPECT_FALSE(std::filesystem::exists(untouched));
        EXPECT_EQ(read_file(csv("other")), c.rows);
    }
}

// Parameters are compared as numbers: rows that recorded -0 (as runs once
// did for --greedy-weight -0) are of the setting 0, and the rows the resume
// appends record it as 0.
TEST_F(ResumedRun, AParameterRecordedAsMinusZeroIsResumedByZero) {
    const std::vector<std::string> lines = lines_of(read_file(csv("whole")));
    const std::string recorded = "greedy-weight=0.55;temperature-factor=0.2;largest-block=16;trial-fraction=0.3";
    std::string before = lines[0] + "\n";
    for (std::size_t n = 1; n < 5; ++n) {
        const std::size_t at = lines[n].rfind(recorded);
        ASSERT_NE(at, std::string::npos) << lines[n];
        before += lines[n].substr(0, at) +
                  "greedy-weight=-0;temperature-factor=-0.0;largest-block=16;trial-fraction=0.3" +
                  lines[n].substr(at + recorded.size()) + "\n";
    }
    std::ofstream(csv("other"), std::ios::binary) << before;
    const std::vector<std::string> list =
        words("other", {"--resume", "--greedy-weight", "0", "--temperature-factor", "-0"});
    const program_run resumed = run_program_with("tosken", list, counted(timed_search));
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(searches, 5);
    const std::vector<std::string> after = lines_of(read_file(csv("other")));
    ASSERT_EQ(after.size(), lines.size());
    for (std::size_t n = 5; n < after.size(); ++n)
        EXPECT_NE(after[n].find(",greedy-weight=0;temperature-factor=0;largest-block=16;"), std::string::npos)
            << after[n];
}

// Row line of "whole" in an earlier layout: without the steps (field 10),
// and without the parameters too.
std::string in_layout(const std::string& line, results_layout layout) {
    if (layout == results_layout::current) return line;
    std::size_t start = 0;
    for (int f = 0; f < 10; ++f) start = line.find(',', start) + 1;
    std::string row = line.substr(0, start) + line.substr(line.find(',', start) + 1);
    return layout == results_layout::stepless ? row : row.substr(0, row.rfind(','));
}

// A file begun in an earlier layout is resumed and goes on in its layout;
// one joined from files of several layouts, each with its header, is read
// whole and goes on in the layout of its last header. A file without the
// parameters column holds rows of the defaults: a run with other
// parameters is refused before anything runs.
TEST_F(ResumedRun, FilesOfEveryLayoutAndJoinedOnesAreResumedInTheirLastLayout) {
    const std::vector<std::string> lines = lines_of(read_file(csv("whole")));
    struct layout_case {
        const char* name;
        std::string before;            // the file resumed: rows 1-4 of the whole run
        std::string_view last_header;  // the one the rows appended go under
        int commas;                    // of every appended row
    };
    const auto rows = [&lines](std::size_t from, std::size_t to, results_layout layout) {
        std::string text;
        for (std::size_t n = from; n < to; ++n) text += in_layout(lines[n], layout) + "\n";
        return text;
    };
    const layout_case cases[] = {
        {"stepless", std::string(STEPLESS_RESULTS_HEADER) + "\n" + rows(1, 5, results_layout::stepless),
         STEPLESS_RESULTS_HEADER, 17},
        {"parameterless", std::string(PARAMETERLESS_RESULTS_HEADER) + "\n" + rows(1, 5, results_layout::parameterless),
         PARAMETERLESS_RESULTS_HEADER, 16},
        {"joined",
         std::string(PARAMETERLESS_RESULTS_HEADER) + "\n" + rows(1, 3, results_layout::parameterless) +
             std::string(RESULTS_HEADER) + "\n" + rows(3, 5, results_layout::current),
         RESULTS_HEADER, 18},
    };
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.name);
        { std::ofstream(csv(c.name), std::ios::binary) << c.before; }
        searches = 0;
        const program_run resumed = run_program_with("tosken", words(c.name, {"--resume"}), counted(timed_search));
        ASSERT_EQ(resumed.status, 0) << resumed.err;
        EXPECT_EQ(searches, static_cast<int>(lines.size()) - 5);  // the four rows kept
        EXPECT_EQ(resumed.out, whole_console);
        for (const char* name : RESULT_FILES) EXPECT_EQ(read(c.name, name), read("whole", name)) << name;
        const std::string after = read_file(csv(c.name));
        ASSERT_EQ(after.rfind(c.before, 0), 0u);  // kept byte for byte
        const std::vector<std::string> appended = lines_of(after.substr(c.before.size()));
        ASSERT_EQ(appended.size(), lines.size() - 5);
        for (std::size_t n = 0; n < appended.size(); ++n)
            EXPECT_EQ(appended[n], in_layout(lines[n + 5], header_layout(c.last_header).value()));
        for (const std::string& row : appended) EXPECT_EQ(std::count(row.begin(), row.end(), ','), c.commas);
    }
    const program_run refused =
        run_program_with("tosken", words("parameterless", {"--resume", "--trial-fraction", "0.5"}), timed_search);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("begun with a header without the parameters column"), std::string::npos) << refused.err;
}

TEST_F(ResumedRun, AFlowtimeThatIsNotThePermutationsIsNamed) {
    // The fourth replication claims one more than its permutation gives and
    // says so in its check; claimed as a pass it is refused.
    const std::vector<std::string> lines = lines_of(read_file(csv("whole")));
    std::size_t failed = 0;
    for (std::size_t n = 1; n < lines.size() && failed == 0; ++n)
        if (lines[n].find(",fail,") != std::string::npos) failed = n;
    ASSERT_NE(failed, 0u);
    std::string row = lines[failed];
    // Only the verdict changes; flowtime and permutation stay as written. The row thus contradicts
    // itself in a way that only recomputing the flowtime from the permutation can show.
    row.replace(row.find(",fail,"), 6, ",pass,");
    std::ofstream(csv("other"), std::ios::binary) << lines[0] + "\n" + row + "\n";
    const program_run refused = run_program_with("tosken", words("other", {"--resume"}), timed_search);
    EXPECT_EQ(refused.status, 2);
    // The two pieces are looked for separately because the flowtimes stand between and after them.
    EXPECT_NE(refused.err.find(csv("other") + ":2: flowtime "), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find(" is not the permutation's total flowtime "), std::string::npos) << refused.err;
}

// Given without --results there are no rows to continue from, so the run stops with status 2 and
// does not create its output directory.
TEST_F(ResumedRun, ResumeNeedsAResultsFile) {
    const program_run refused =
        run_program_with("tosken", {"--resume", "--instances", "0", "--output-dir", dir("none")}, timed_search);
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--resume"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir("none")));
}

}  // namespace
}  // namespace fsb

/*
 * Runs the whole program with a substitute search and compares what it leaves behind: exit status,
 * both output streams and the result files. Each run writes to its own subdirectory of a scratch
 * directory, and its files are read back once the program has returned. The first test varies only
 * the number of workers and expects identical results in identical order. The second switches the
 * progress line on and expects it on stderr alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.hpp"
#include "scratch_directory.hpp"
#include "test_replication_searches.hpp"

namespace fsb {
namespace {

using namespace testing_support;

struct run_output {
    program_run run;
    std::string permutation, error, deviation, statistics;
};

// The words are taken by value, so adding the output directory leaves the caller's list unchanged
// and usable for the next run.
run_output run_in(const scratch_directory& scratch, const char* sub, std::vector<std::string> words) {
    const std::string dir = (scratch.path / sub).string();
    words.insert(words.end(), {"--output-dir", dir});
    run_output out{run_program_with("tosken", words, shuffled_search), {}, {}, {}, {}};
    out.permutation = read_file(scratch.path / sub / "Permutation.txt");
    out.error = read_file(scratch.path / sub / "error.txt");
    out.deviation = read_file(scratch.path / sub / "Deviation.txt");
    out.statistics = read_file(scratch.path / sub / "sta_prd.txt");
    return out;
}

TEST(ParallelRun, WorkerCountDoesNotChangeTheOutput) {
    scratch_directory scratch;
    // The range and the single ids make nine instances, so with four replications there are 36
    // pieces of work, fewer than the 64 workers of the last run.
    const std::vector<std::string> common = {"--instances", "0-3,10,11,29,30,140", "--replications", "4",
                                             "--iterations", "3"};
    std::vector<std::string> one = common, eight = common, many = common;
    one.insert(one.end(), {"--jobs", "1"});
    eight.insert(eight.end(), {"--jobs", "8"});
    many.insert(many.end(), {"--jobs", "64"});  // more workers than replications
    const run_output a = run_in(scratch, "one", one);
    const run_output b = run_in(scratch, "eight", eight);
    const run_output c = run_in(scratch, "many", many);

    EXPECT_EQ(a.run.status, 0);
    EXPECT_EQ(a.run.err, "");  // not a terminal: no progress line
    // One line of stdout per replication: 9 * 4 = 36.
    EXPECT_EQ(std::count(a.run.out.begin(), a.run.out.end(), '\n'), 9 * 4);
    EXPECT_NE(a.error, "");  // some checks failed, and their records must keep their order too
    EXPECT_EQ(std::count(a.statistics.begin(), a.statistics.end(), '\n'), 5 + 2);  // groups 0, 1, 2, 3, 14; closing line
    const unsigned hardware_threads = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown, and a machine with 64 threads
    // or more gives no cause for the warning, so the text is checked only in between.
    if (hardware_threads != 0 && hardware_threads < 64) {
        EXPECT_EQ(c.run.err, "tosken: warning: --jobs 64 exceeds the " + std::to_string(hardware_threads) +
                                 " hardware threads; with wall-clock budgets each replication then gets less CPU\n");
    }
    // Stderr is left out of this comparison because the run with 64 workers may carry the warning.
    for (const run_output* other : {&b, &c}) {
        EXPECT_EQ(other->run.status, 0);
        EXPECT_EQ(other->run.out, a.run.out);
        EXPECT_EQ(other->permutation, a.permutation);
        EXPECT_EQ(other->error, a.error);
        EXPECT_EQ(other->deviation, a.deviation);
    }
}

TEST(ParallelRun, ProgressGoesToStderrOnlyAndLeavesStdoutAlone) {
    scratch_directory scratch;
    const std::vector<std::string> words = {"--instances", "0,1", "--replications", "2", "--iterations", "1", "--jobs", "2"};
    std::vector<std::string> with_progress = words;
    with_progress.push_back("--progress");
    const run_output quiet = run_in(scratch, "quiet", words);
    const run_output shown = run_in(scratch, "shown", with_progress);
    EXPECT_EQ(quiet.run.err, "");
    EXPECT_EQ(shown.run.out, quiet.run.out);
    EXPECT_EQ(shown.permutation, quiet.permutation);
    // Drawn after every released replication and erased for good at the end.
    EXPECT_NE(shown.run.err.find("\n4/4 done | elapsed "), std::string::npos) << shown.run.err;
    // These are four characters: a carriage return to the start of the line, then the three of the
    // terminal sequence that clears to its end.
    EXPECT_EQ(shown.run.err.substr(shown.run.err.size() - 4), "\r\033[K");
}

}  // namespace
}  // namespace fsb

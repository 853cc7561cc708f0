/*
 * Runs the whole program with different worker and thread counts and checks that console text and
 * result files match those of a reference run. Most tests go through run_in, which gives a run its
 * own output directory and collects what it printed and wrote, so that two runs can be compared as
 * strings. Thread shortages are simulated, either by a thread starter that fails after a set
 * number of starts or by a search that raises the shortage flag in its settings. Warnings about
 * the hardware depend on the machine, so some tests skip themselves where their expected stderr
 * would not hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "experiment/command_line.hpp"
#include "experiment/experiment_run.hpp"
#include "results/experiment_session.hpp"
#include "support/program_runner.hpp"
#include "support/scratch_directory.hpp"
#include "support/test_replication_searches.hpp"

namespace fsb {
namespace {

using namespace testing_support;

// What one run leaves behind: exit status and console text in run, then the contents of its four
// text files.
struct run_output {
    program_run run;
    std::string permutation, error, deviation, statistics;
};

// Takes words by value because it adds --output-dir to them; sub must differ between runs that
// share a scratch directory, as the files are appended to. The files are read only after the run
// has returned.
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
    // Nine instances with 4 replications each make 36 replications, so 8 workers must share the
    // work while 64 leave some without any. The instances fall into five groups of unequal size,
    // ten ids to a group: 0-3, then 10 and 11, then 29, 30 and 140 alone.
    const std::vector<std::string> common = {"--instances", "0-3,10,11,29,30,140", "--replications",
                                             "4",           "--iterations",        "3"};
    std::vector<std::string> one = common, eight = common, many = common;
    one.insert(one.end(), {"--jobs", "1"});
    eight.insert(eight.end(), {"--jobs", "8"});
    many.insert(many.end(), {"--jobs", "64"});  // more workers than replications
    const run_output a = run_in(scratch, "one", one);
    const run_output b = run_in(scratch, "eight", eight);
    const run_output c = run_in(scratch, "many", many);

    EXPECT_EQ(a.run.status, 0);
    EXPECT_EQ(a.run.err, "");  // not a terminal: no progress line
    EXPECT_EQ(std::count(a.run.out.begin(), a.run.out.end(), '\n'), 9 * 4);
    EXPECT_NE(a.error, "");  // some checks failed, and their records must keep their order too
    // Each group line brings one line break, at its start; the closing line brings two, one at
    // each end. Hence 5 + 2.
    EXPECT_EQ(std::count(a.statistics.begin(), a.statistics.end(), '\n'),
              5 + 2);  // groups 0, 1, 2, 3, 14; closing line
    const unsigned hardware_threads = std::thread::hardware_concurrency();
    if (hardware_threads != 0 && hardware_threads < 64) {
        EXPECT_EQ(c.run.err, "tosken: warning: --jobs 64 exceeds the " + std::to_string(hardware_threads) +
                                 " hardware threads; with wall-clock budgets each replication then gets less CPU\n");
    }
    for (const run_output* other : {&b, &c}) {
        EXPECT_EQ(other->run.status, 0);
        EXPECT_EQ(other->run.out, a.run.out);
        EXPECT_EQ(other->permutation, a.permutation);
        EXPECT_EQ(other->error, a.error);
        EXPECT_EQ(other->deviation, a.deviation);
    }
}

TEST(ParallelRun, OnlyTheWorkersThatWouldRunCountAgainstTheHardware) {
    const unsigned hardware_threads = std::thread::hardware_concurrency();
    // hardware_concurrency() returns 0 when the count is unknown, and then no expectation can be
    // built on it.
    if (hardware_threads == 0 || hardware_threads > 20) GTEST_SKIP() << "needs 1 to 20 hardware threads";
    scratch_directory scratch;
    // As many replications as hardware threads: more workers would idle.
    const run_output run = run_in(scratch, "out",
                                  {"--instances", "0", "--replications", std::to_string(hardware_threads),
                                   "--iterations", "1", "--jobs", std::to_string(hardware_threads + 7)});
    // With 8 hardware threads, for example, this asks for 15 workers but has only 8 replications
    // to give them, so no warning is due.
    EXPECT_EQ(run.run.status, 0);
    EXPECT_EQ(run.run.err, "");
}

// Starts the first `allowed` threads, then fails as the system does when a
// process may have no more.
thread_starter failing_after(int allowed) {
    // The count is held by pointer because std::function copies the lambda it stores; all copies
    // must count the same starts.
    auto started = std::make_shared<int>(0);
    return [started, allowed](std::function<void()> body) {
        // The count is compared before it is raised: with allowed = 3 the calls see 0, 1 and 2 and
        // start their threads, and the fourth sees 3 and throws.
        if ((*started)++ >= allowed)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread");
        return std::thread(std::move(body));
    };
}

TEST(ParallelRun, AThreadThatCannotStartIsReportedOnceAndTheRunEndsCleanly) {
    scratch_directory scratch;
    const std::vector<std::string> common = {"--instances", "0-1", "--replications", "2", "--iterations", "2"};
    std::vector<std::string> one_worker = common;
    one_worker.insert(one_worker.end(), {"--jobs", "1"});
    const run_output reference = run_in(scratch, "reference", one_worker);
    ASSERT_EQ(reference.run.status, 0);

    // One shortage: how many threads start, the whole stderr expected, and whether the
    // replications still run.
    struct start_case {
        int allowed;  // the first thread is the one that waits for signals
        const char* message;
        bool runs;
    };
    // The waiting thread uses up the first start. So 0 stops the run before any worker exists, 1
    // leaves no worker, and 3 leaves two workers, the third of the four being the one that fails.
    const start_case cases[] = {
        {0,
         "tosken: cannot start the thread that waits for interruptions: Resource temporarily unavailable; no "
         "replication was run\n",
         false},
        {1, "tosken: cannot start a worker thread: Resource temporarily unavailable; no replication was run\n", false},
        {3, "tosken: cannot start worker thread 3 of 4: Resource temporarily unavailable; going on with 2\n", true},
    };
    for (const start_case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string dir = (scratch.path / ("allowed" + std::to_string(c.allowed))).string();
        std::vector<std::string> words = common;
        words.insert(words.begin(), "tosken");
        words.insert(words.end(), {"--jobs", "4", "--results", dir + ".csv", "--output-dir", dir});
        // The pointers lead into the strings of words, so words must be complete by now: a later
        // insertion could move the strings and leave the pointers dangling.
        std::vector<char*> pointers;
        for (std::string& word : words) pointers.push_back(word.data());
        experiment_options options;
        ASSERT_TRUE(
            parse_command_line(static_cast<int>(pointers.size()), pointers.data(), table_program("tosken"), options)
                .run);
        // An atomic cannot be copied, so the session is given this very object; declared first, it
        // outlives the session.
        std::atomic<bool> cancel{false};
        experiment_session session(options, experiment_instances::benchmark(options.instance_selected), shuffled_search,
                                   cancel);
        // The reason for building the session by hand: the starter has to be replaced after the
        // session exists and before run_experiment starts its first thread.
        session.run().start_thread = failing_after(c.allowed);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int status = run_experiment(session);
        const std::string out = ::testing::internal::GetCapturedStdout();
        const std::string err = ::testing::internal::GetCapturedStderr();
        // The status is 1 even in the case where two workers finish every replication and the
        // output is complete.
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err, c.message);
        // Either the whole run with the workers that started, or nothing.
        EXPECT_EQ(out, c.runs ? reference.run.out : "");
        EXPECT_EQ(read_file(dir + "/Permutation.txt"), c.runs ? reference.permutation : "");
        const std::string rows = read_file(dir + ".csv");
        // The header line is there even when nothing ran; the 2 x 2 replications add four rows.
        EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), c.runs ? 1 + 4 : 1);
    }
}

// Each worker's replication runs on --threads threads: J x T count against
// the hardware.
TEST(ParallelRun, TheThreadsOfEachWorkerCountAgainstTheHardware) {
    const unsigned hardware_threads = std::thread::hardware_concurrency();
    // The product is what must exceed the hardware: on 256 threads, 200 alone would fit but 2 x
    // 200 = 400 does not. Two replications keep both workers in use.
    if (hardware_threads == 0 || hardware_threads >= 2 * 200) GTEST_SKIP() << "needs fewer than 400 hardware threads";
    scratch_directory scratch;
    const run_output run =
        run_in(scratch, "out",
               {"--instances", "0", "--replications", "2", "--iterations", "1", "--jobs", "2", "--threads", "200"});
    EXPECT_EQ(run.run.status, 0);
    EXPECT_EQ(run.run.err, "tosken: warning: --jobs 2 x --threads 200 exceeds the " + std::to_string(hardware_threads) +
                               " hardware threads; with wall-clock budgets each replication then gets less CPU\n");
}

// A replication whose helper threads did not start runs on one thread and
// says so through its settings: the run says it once, whatever the number
// of such replications, and its output is that of a run without threads.
TEST(ParallelRun, HelperThreadsThatCannotStartAreReportedOnce) {
    // Two workers of two threads: no more than the hardware has.
    const unsigned hardware_threads = std::thread::hardware_concurrency();
    // On a smaller machine the warning about exceeding the hardware would join stderr and break
    // the exact comparison below.
    if (hardware_threads != 0 && hardware_threads < 4) GTEST_SKIP() << "needs 4 hardware threads";
    scratch_directory scratch;
    const std::vector<std::string> words = {"--instances",  "0-2", "--replications", "3",
                                            "--iterations", "2",   "--jobs",         "2"};
    const run_output reference = run_in(scratch, "reference", words);
    // Stands in for a search whose helpers failed to start. It raises the flag only when --threads
    // 2 has reached its settings, so a lost option would show as a missing message. All nine
    // replications raise it, and one line is expected.
    const replication_search short_of_threads = [](const instance& inst, const solve_settings& settings) {
        if (settings.threads == 2 && settings.short_of_threads != nullptr) settings.short_of_threads->store(true);
        return shuffled_search(inst, settings);
    };
    std::vector<std::string> threaded = words;
    threaded.insert(threaded.end(), {"--threads", "2", "--output-dir", (scratch.path / "threaded").string()});
    // Called directly because run_in always passes shuffled_search.
    const program_run run = run_program_with("tosken", threaded, short_of_threads);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
              "tosken: cannot start the helper threads of --threads 2; the replications go on with one thread each\n");
    EXPECT_EQ(run.out, reference.run.out);
    EXPECT_EQ(read_file(scratch.path / "threaded" / "Permutation.txt"), reference.permutation);
}

TEST(ParallelRun, ProgressGoesToStderrOnlyAndLeavesStdoutAlone) {
    scratch_directory scratch;
    const std::vector<std::string> words = {"--instances",  "0,1", "--replications", "2",
                                            "--iterations", "1",   "--jobs",         "2"};
    std::vector<std::string> with_progress = words;
    with_progress.push_back("--progress");
    const run_output quiet = run_in(scratch, "quiet", words);
    const run_output shown = run_in(scratch, "shown", with_progress);
    EXPECT_EQ(quiet.run.err, "");
    EXPECT_EQ(shown.run.out, quiet.run.out);
    EXPECT_EQ(shown.permutation, quiet.permutation);
    // Drawn after every released replication and erased for good at the end.
    EXPECT_NE(shown.run.err.find("\n4/4 done | elapsed "), std::string::npos) << shown.run.err;
    // These four characters return to the line start and clear the line, so no progress text
    // remains on a terminal.
    EXPECT_EQ(shown.run.err.substr(shown.run.err.size() - 4), "\r\033[K");
}

}  // namespace
}  // namespace fsb

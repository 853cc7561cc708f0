// Interrupting a run: a signal sent by the search itself at a chosen
// replication, so that what is done when it comes is known exactly.

#include "experiment/interruption_watch.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "experiment/experiment_options.hpp"
#include "results/results_table.hpp"
#include "support/program_runner.hpp"
#include "support/scratch_directory.hpp"
#include "support/test_replication_searches.hpp"

namespace fsb {
namespace {

using namespace testing_support;

class Interruption : public ::testing::Test {
protected:
    std::vector<std::string> words(const char* sub, std::vector<std::string> extra = {}) const {
        std::vector<std::string> list = {"--instances",  "0-1,10", "--replications", "3",
                                         "--iterations", "5",      "--output-dir",   (scratch.path / sub).string()};
        list.insert(list.end(), extra.begin(), extra.end());
        return list;
    }
    std::string csv(const char* name) const { return (scratch.path / name).string(); }
    std::string read(const char* sub, const char* name) const { return read_file(scratch.path / sub / name); }
    bool has(const char* sub, const char* name) const { return std::filesystem::exists(scratch.path / sub / name); }
    // The uninterrupted run, into "whole".
    program_run whole() const {
        return run_program_with("tosken", words("whole", {"--results", csv("whole.csv")}), timed_search);
    }
    scratch_directory scratch;
};

TEST_F(Interruption, StopsAtTheSignalAndReportsOnlyTheFinishedPrefix) {
    const program_run full = whole();
    ASSERT_EQ(full.status, 0) << full.err;
    const std::vector<std::string> full_console = lines_of(full.out);
    ASSERT_EQ(full_console.size(), 1u + 9u);  // the output starts with a line break

    struct interruption_case {
        std::int32_t id;
        int replication;
        int signal_number;
        std::size_t done;    // replications before it in (instance, replication) order
        bool group_written;  // the tasks before it hold all of group 0 (instances 0 and 1)
    };
    const interruption_case cases[] = {
        {0, 0, SIGINT, 0, false},
        {1, 1, SIGINT, 4, false},
        {10, 0, SIGTERM, 6, true},
    };
    for (const interruption_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.replication));
        const scratch_directory out;
        const std::string rows = (out.path / "rows.csv").string();
        std::vector<std::string> list = {"--instances",  "0-1,10", "--replications", "3",
                                         "--iterations", "5",      "--jobs",         "1",
                                         "--results",    rows,     "--output-dir",   out.path.string()};
        const program_run cut = run_program_with("tosken", list, interrupting_at(c.id, c.replication, c.signal_number));

        EXPECT_EQ(cut.status, c.signal_number == SIGINT ? 130 : 143);
        std::string resume = "tosken";
        for (const std::string& word : list) resume += " " + word;
        EXPECT_EQ(cut.err, std::string("tosken: interrupted by ") + (c.signal_number == SIGINT ? "SIGINT" : "SIGTERM") +
                               ": " + std::to_string(c.done) + " of 9 replications done; resume with: " + resume +
                               " --resume\n");
        // The console is the uninterrupted one up to the signal; the rows are
        // those of the replications finished; the cancelled one left nothing.
        std::string console;
        for (std::size_t k = 1; k <= c.done; ++k) console += "\n" + full_console[k];
        EXPECT_EQ(cut.out, console);
        const std::vector<std::string> row_lines = lines_of(out.read("rows.csv"));
        ASSERT_EQ(row_lines.size(), 1 + c.done);
        const std::vector<std::string> full_rows = lines_of(read_file(csv("whole.csv")));
        for (std::size_t k = 1; k <= c.done; ++k) EXPECT_EQ(row_lines[k], full_rows[k]);
        // Only whole instances reach "Permutation.txt", only whole groups the
        // statistics, and the closing line only a finished run.
        const std::vector<std::string> records = lines_of(read("whole", "Permutation.txt"));  // "" first
        std::string permutations;
        for (std::size_t k = 1; k <= c.done / 3; ++k) permutations += "\n" + records[k];
        EXPECT_EQ(out.read("Permutation.txt"), permutations);
        EXPECT_EQ(out.has("Deviation.txt"), c.group_written);
        EXPECT_EQ(out.has("sta_prd.txt"), c.group_written);
        if (c.group_written) {
            const std::vector<std::string> deviations = lines_of(read("whole", "Deviation.txt"));
            EXPECT_EQ(out.read("Deviation.txt"), deviations[0] + "\n" + deviations[1] + "\n");
            // One group line and nothing closing it.
            EXPECT_EQ(out.read("sta_prd.txt"), "\n" + lines_of(read("whole", "sta_prd.txt"))[1]);
        }
    }
}

TEST_F(Interruption, WithoutAResultsFileNothingCanBeResumed) {
    const program_run cut = run_program_with("tosken", words("cut"), interrupting_at(1, 0, SIGINT));
    EXPECT_EQ(cut.status, 130);
    EXPECT_EQ(cut.err,
              "tosken: interrupted by SIGINT: 3 of 9 replications done; nothing can be resumed without --results\n");
}

TEST_F(Interruption, RunningReplicationsStopAndWriteNothing) {
    // Three workers: the ones beside the signalling replication run until
    // the token stops them, so every replication after the first three is
    // either finished with its row or cancelled without one.
    const program_run full = whole();
    ASSERT_EQ(full.status, 0);
    const replication_search search = [](const instance& inst, const solve_settings& settings) {
        if (is_task(inst, settings, 1, 0)) ::kill(::getpid(), SIGINT);
        if (inst.benchmark_id() >= 1) return run_until_cancelled(settings);
        return timed_search(inst, settings);
    };
    const program_run cut =
        run_program_with("tosken", words("cut", {"--jobs", "3", "--results", csv("cut.csv")}), search);
    EXPECT_EQ(cut.status, 130);
    EXPECT_EQ(cut.out, full.out.substr(0, full.out.find("\n 20, 5,       0,       1,")));
    EXPECT_EQ(lines_of(read_file(csv("cut.csv"))).size(), 1u + 3u);
    EXPECT_NE(cut.err.find(": 3 of 9 replications done; resume with: "), std::string::npos) << cut.err;
    EXPECT_EQ(read("cut", "Permutation.txt"),
              lines_of(read("whole", "Permutation.txt"))[0] + "\n" + lines_of(read("whole", "Permutation.txt"))[1]);
}

// A second signal ends the process at once, even while a replication runs
// on, which only a process of its own can show. The search tells the test
// through a pipe when it runs and when it has seen the first signal.
TEST_F(Interruption, ASecondSignalEndsTheProcessAtOnce) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const std::string rows = csv("rows.csv");
    const std::string err = csv("stderr.txt");
    const std::vector<std::string> list = words("child", {"--jobs", "1", "--results", rows});
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        std::freopen("/dev/null", "w", stdout);
        std::freopen(err.c_str(), "w", stderr);
        const int tell = ready[1];
        const replication_search search = [tell](const instance& inst, const solve_settings& settings) {
            if (!is_task(inst, settings, 1, 0)) return shuffled_search(inst, settings);
            [[maybe_unused]] ssize_t n = ::write(tell, "r", 1);
            while (!settings.cancel->load()) std::this_thread::yield();
            n = ::write(tell, "c", 1);
            for (;;) ::pause();  // a search that never reaches its next budget test
        };
        std::vector<std::string> argv_words = list;
        argv_words.insert(argv_words.begin(), "tosken");
        std::vector<char*> pointers;
        for (std::string& word : argv_words) pointers.push_back(word.data());
        pointers.push_back(nullptr);
        ::_exit(run_program(static_cast<int>(argv_words.size()), pointers.data(), table_program("tosken"), search));
    }
    ::close(ready[1]);
    auto next_byte = [&ready]() {
        pollfd wait_for{ready[0], POLLIN, 0};
        char byte = 0;
        // A bound far above what the child needs, so that a fault fails the
        // test instead of hanging it.
        return ::poll(&wait_for, 1, 60000) == 1 && ::read(ready[0], &byte, 1) == 1 ? byte : '\0';
    };
    EXPECT_EQ(next_byte(), 'r');
    ::kill(child, SIGINT);
    EXPECT_EQ(next_byte(), 'c');
    ::kill(child, SIGINT);
    pollfd ended{ready[0], POLLIN, 0};
    if (::poll(&ended, 1, 60000) != 1) ::kill(child, SIGKILL);  // the pipe closes when the child ends
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(ready[0]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_EQ(read_file(err), "tosken: SIGINT again: stopped at once; the rows written so far are kept\n");
    EXPECT_EQ(lines_of(read_file(rows)).size(), 1u + 3u);  // instance 0's three rows, whole
    EXPECT_EQ(read_file(rows).back(), '\n');
}

// A signal that came while the program started (blocked, pending) cancels
// the run as the watch is made, before any replication can start, whenever
// its waiting thread runs.
TEST(InterruptionWatch, ASignalPendingAtTheStartCancelsTheRunAtOnce) {
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &term, &before);
    ::raise(SIGTERM);
    experiment_run run(default_options(), timed_search);
    {
        interruption_watch watch(run);
        EXPECT_EQ(watch.first_signal(), SIGTERM);
        EXPECT_TRUE(run.cancel.load());
        EXPECT_EQ(watch.stop(), SIGTERM);
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// A signal sent just before the watch stops is taken either by its waiting
// thread or, when that has already gone, by stop() itself: never left to
// end the process by its default action.
TEST(InterruptionWatch, ASignalJustBeforeTheStopIsTakenAndReturned) {
    experiment_run run(default_options(), timed_search);
    interruption_watch watch(run);
    EXPECT_EQ(watch.first_signal(), 0);
    ::kill(::getpid(), SIGTERM);
    EXPECT_EQ(watch.stop(), SIGTERM);
    EXPECT_EQ(watch.stop(), SIGTERM);  // stopped once, the signal kept
}

}  // namespace
}  // namespace fsb

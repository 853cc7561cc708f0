// Every program end to end, each run a process of its own: the pinned
// trajectories, byte-identical reruns, the result check on a clock run, and
// a console that cannot be written.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/program_binary.hpp"
#include "support/program_process.hpp"
#include "support/program_table_names.hpp"
#include "support/scratch_directory.hpp"

namespace fsb {
namespace {

using testing_support::program_path;
using testing_support::program_process;
using testing_support::read_file;
using testing_support::run_program_binary;
using testing_support::scratch_directory;
using testing_support::table_program_names;

class ProgramRuns : public ::testing::TestWithParam<std::string> {
protected:
};

// Pinned trajectories: with fixed seeds and a pass or iteration budget the
// console and the best permutations are fully determined. A change to them
// must be a deliberate change of a search, never a side effect. Each golden
// run is three files: NAME.arguments, and the NAME.console and
// NAME.permutation that running the program with those arguments into an
// empty directory gives (tests/golden/regenerate.sh writes these two).
// The local searches' threads, alone or with workers, change nothing.
TEST_P(ProgramRuns, GoldenRunsAreReproduced) {
    const std::filesystem::path golden = std::filesystem::path(FSB_FIXTURE_DIR) / ".." / "golden" / GetParam();
    for (const std::string name : {"small", "medium", "large"}) {
        for (const std::string threads : {"", " --threads 2", " --threads 4 --jobs 3", " --threads 2 --jobs 2"}) {
            const std::string where = name + threads;
            const scratch_directory out;
            ASSERT_EQ(run_program_binary(GetParam(), read_file(golden / (name + ".arguments")) + threads, out.path), 0)
                << where;
            EXPECT_EQ(out.read("console.txt"), read_file(golden / (name + ".console"))) << where;
            EXPECT_EQ(out.read("Permutation.txt"), read_file(golden / (name + ".permutation"))) << where;
            EXPECT_FALSE(out.has("error.txt")) << where;
        }
    }
}

TEST_P(ProgramRuns, BudgetedRerunsAreByteIdentical) {
    const scratch_directory first;
    const scratch_directory second;
    const char* arguments = "--instances 5,25,47 --replications 2 --iterations 3";
    ASSERT_EQ(run_program_binary(GetParam(), arguments, first.path), 0);
    ASSERT_EQ(run_program_binary(GetParam(), arguments, second.path), 0);
    EXPECT_FALSE(first.read("console.txt").empty());
    // sta_prd.txt is left out: it holds measured times.
    for (const char* name : {"console.txt", "Permutation.txt", "Deviation.txt"})
        EXPECT_EQ(first.read(name), second.read(name)) << name;
    EXPECT_FALSE(first.has("error.txt"));
}

TEST_P(ProgramRuns, ClockRunPassesTheResultCheck) {
    // A real clock budget: 20 x 5 x 2 ms per replication.
    const scratch_directory out;
    ASSERT_EQ(run_program_binary(GetParam(), "--instances 0-2 --replications 2 --time-factor 2", out.path), 0);
    for (const char* name : {"Permutation.txt", "Deviation.txt", "sta_prd.txt"}) EXPECT_TRUE(out.has(name)) << name;
    EXPECT_FALSE(out.has("error.txt"));
}

TEST_P(ProgramRuns, UnwritableConsoleFailsTheRun) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const scratch_directory out;
    EXPECT_EQ(run_program_binary(GetParam(), "--instances 0 --replications 2 --iterations 1", out.path, "/dev/full"),
              1);
    // Reported once, and the result files are still written.
    const std::string err = out.read("stderr.txt");
    EXPECT_EQ(err, std::string(GetParam()) + ": cannot write standard output: No space left on device\n");
    EXPECT_TRUE(out.has("Permutation.txt"));
}

// A results file that reaches the size limit (ulimit -f): its write fails
// and is reported with the system's reason; the run is not killed unseen.
TEST_P(ProgramRuns, AFileSizeLimitIsAFailedWrite) {
    const scratch_directory out;
    const std::string command = "ulimit -f 2 && exec \"" + program_path(GetParam()).string() +
                                "\" --instances 0-9 --iterations 1 --results \"" + (out.path / "rows.csv").string() +
                                "\" --output-dir \"" + out.path.string() + "\" > /dev/null 2> \"" +
                                (out.path / "stderr.txt").string() + "\"";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(out.read("stderr.txt"),
              std::string(GetParam()) + ": cannot write " + (out.path / "rows.csv").string() + ": File too large\n");
    EXPECT_TRUE(out.has("Permutation.txt"));
}

// `tosken ... | head -1`: the reader of the console has gone. The pipe's
// reading end is closed before the program starts, so every console write
// fails, as the later ones do behind head.
TEST_P(ProgramRuns, AConsoleWhoseReaderHasGoneFailsTheRunButNotItsFiles) {
    const scratch_directory out;
    int console[2];
    ASSERT_EQ(::pipe(console), 0);
    ::close(console[0]);
    program_process run(
        GetParam(), {"--instances", "0", "--replications", "2", "--iterations", "1", "--output-dir", out.path.string()},
        {}, out.path / "stderr.txt", console[1]);
    ::close(console[1]);
    EXPECT_EQ(run.wait(), 1);  // not 128 + SIGPIPE
    EXPECT_EQ(out.read("stderr.txt"), std::string(GetParam()) + ": cannot write standard output: Broken pipe\n");
    for (const char* name : {"Permutation.txt", "Deviation.txt", "sta_prd.txt"}) EXPECT_TRUE(out.has(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ProgramRuns, ::testing::ValuesIn(table_program_names()));

}  // namespace
}  // namespace fsb

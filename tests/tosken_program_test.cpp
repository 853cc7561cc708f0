#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "scratch_directory.hpp"

namespace fsb {
namespace {

using testing_support::read_file;
using testing_support::scratch_directory;

const std::filesystem::path golden_directory = std::filesystem::path(FSB_FIXTURE_DIR) / ".." / "golden" / "tosken";

// Runs the tosken binary with the result files in dir and the console in
// dir/console.txt; returns its exit status.
int run_tosken(const std::string& arguments, const std::filesystem::path& dir) {
    const std::string command = std::string("\"") + FSB_BINARY_DIR + "/tosken\" " + arguments + " --output-dir \"" +
                                dir.string() + "\" > \"" + (dir / "console.txt").string() + "\"";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Pinned trajectories: with fixed seeds and a pass budget the console and
// the best permutations are fully determined. A change to them must be a
// deliberate change of the search, never a side effect; regenerate a pair by
// running tosken with the arguments below into an empty directory.
TEST(ToskenProgram, GoldenRuns) {
    struct golden_case {
        const char* name;
        const char* arguments;
    };
    const golden_case cases[] = {
        {"small", "--instances 0,20 --replications 2 --iterations 1"},  // 20 x 5, 20 x 20
        {"medium", "--instances 35 --replications 2 --iterations 2"},   // 50 x 5
        {"large", "--instances 60 --replications 1 --iterations 2"},    // 100 x 5
    };
    for (const golden_case& c : cases) {
        const scratch_directory out;
        ASSERT_EQ(run_tosken(c.arguments, out.path), 0) << c.name;
        EXPECT_EQ(out.read("console.txt"), read_file(golden_directory / (std::string(c.name) + ".console"))) << c.name;
        EXPECT_EQ(out.read("Permutation.txt"), read_file(golden_directory / (std::string(c.name) + ".permutation")))
            << c.name;
        EXPECT_FALSE(out.has("error.txt")) << c.name;
    }
}

TEST(ToskenProgram, PassBudgetRerunsAreByteIdentical) {
    const scratch_directory first;
    const scratch_directory second;
    const char* arguments = "--instances 5,25,47 --replications 2 --iterations 4";
    ASSERT_EQ(run_tosken(arguments, first.path), 0);
    ASSERT_EQ(run_tosken(arguments, second.path), 0);
    EXPECT_FALSE(first.read("console.txt").empty());
    // sta_prd.txt is left out: it holds measured times.
    for (const char* name : {"console.txt", "Permutation.txt", "Deviation.txt"})
        EXPECT_EQ(first.read(name), second.read(name)) << name;
    EXPECT_FALSE(first.has("error.txt"));
}

TEST(ToskenProgram, ClockRunPassesTheResultCheck) {
    // A real clock budget: 20 x 5 x 2 ms per replication.
    const scratch_directory out;
    ASSERT_EQ(run_tosken("--instances 0-2 --replications 2 --time-factor 2", out.path), 0);
    EXPECT_TRUE(out.has("Permutation.txt"));
    EXPECT_TRUE(out.has("Deviation.txt"));
    EXPECT_TRUE(out.has("sta_prd.txt"));
    EXPECT_FALSE(out.has("error.txt"));
}

}  // namespace
}  // namespace fsb

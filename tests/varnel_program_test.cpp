#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "scratch_directory.hpp"

namespace fsb {
namespace {

using testing_support::read_file;
using testing_support::scratch_directory;

const std::filesystem::path golden_directory = std::filesystem::path(FSB_FIXTURE_DIR) / ".." / "golden" / "varnel";

// Runs the varnel binary with the result files in dir and the console in
// dir/console.txt; returns its exit status.
int run_varnel(const std::string& arguments, const std::filesystem::path& dir) {
    const std::string command = std::string("\"") + FSB_BINARY_DIR + "/varnel\" " + arguments + " --output-dir \"" +
                                dir.string() + "\" > \"" + (dir / "console.txt").string() + "\"";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Pinned trajectories: with fixed seeds and an iteration budget the console
// and the best permutations are fully determined. Any change to them must be
// a deliberate change of the search, never a side effect; regenerate a pair
// with the arguments below into an empty directory.
TEST(VarnelProgram, GoldenRuns) {
    struct Case {
        const char* name;
        const char* arguments;
    };
    const Case cases[] = {
        {"small", "--instances 0,10 --replications 2 --iterations 3"},  // 20 x 5, 20 x 10
        {"medium", "--instances 35 --replications 2 --iterations 2"},   // 50 x 5
        {"large", "--instances 60 --replications 1 --iterations 2"},    // 100 x 5
    };
    for (const Case& c : cases) {
        const scratch_directory out;
        ASSERT_EQ(run_varnel(c.arguments, out.path), 0) << c.name;
        EXPECT_EQ(out.read("console.txt"), read_file(golden_directory / (std::string(c.name) + ".console"))) << c.name;
        EXPECT_EQ(out.read("Permutation.txt"), read_file(golden_directory / (std::string(c.name) + ".permutation")))
            << c.name;
        EXPECT_FALSE(out.has("error.txt")) << c.name;
    }
}

TEST(VarnelProgram, IterationBudgetRerunsAreByteIdentical) {
    const scratch_directory first;
    const scratch_directory second;
    const char* arguments = "--instances 5,25 --replications 2 --iterations 4";
    ASSERT_EQ(run_varnel(arguments, first.path), 0);
    ASSERT_EQ(run_varnel(arguments, second.path), 0);
    EXPECT_FALSE(first.read("console.txt").empty());
    EXPECT_EQ(first.read("console.txt"), second.read("console.txt"));
    EXPECT_EQ(first.read("Permutation.txt"), second.read("Permutation.txt"));
}

TEST(VarnelProgram, ClockRunPassesTheResultCheck) {
    // A real clock budget: 20 x 5 x 2 ms per replication.
    const scratch_directory out;
    ASSERT_EQ(run_varnel("--instances 0-2 --replications 2 --time-factor 2", out.path), 0);
    EXPECT_TRUE(out.has("Permutation.txt"));
    EXPECT_TRUE(out.has("Deviation.txt"));
    EXPECT_TRUE(out.has("sta_prd.txt"));
    EXPECT_FALSE(out.has("error.txt"));
}

}  // namespace
}  // namespace fsb

// The memory a run's parameters ask for, refused before anything runs when
// the machine cannot hold it.

#include "experiment/memory_check.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/program_runner.hpp"
#include "support/program_table_names.hpp"
#include "support/scratch_directory.hpp"

namespace fsb {
namespace {

using namespace testing_support;

constexpr double GB = 1e9;

TEST(MemoryCheck, APopulationBeyondTheMachinesMemoryIsNamed) {
    const program& varnel = table_program("varnel");
    // 1e6 members of 500 jobs: 1e6 x (500 x 2 + 4) bytes, 1.004 GB each.
    const parameter_values million = {0.5, 1e6, 10};
    struct memory_case {
        int workers;
        double memory;
        std::string problem;
    };
    const memory_case cases[] = {
        {1, 1.1 * GB, ""},
        {1, 1.0 * GB,
         "--population 1000000: a search of 500 jobs would hold 1.0 GB for it, more than the 1.0 GB of "
         "memory this machine has"},
        {2, 2.1 * GB, ""},
        {2, 2.0 * GB,
         "--population 1000000: a search of 500 jobs would hold 1.0 GB for it in each of 2 workers, more "
         "than the 2.0 GB of memory this machine has"},
    };
    for (const memory_case& c : cases) {
        SCOPED_TRACE(c.problem);
        EXPECT_EQ(memory_problem(varnel, million, 500, c.workers, c.memory), c.problem);
    }
    // A program whose parameters hold no storage of their own.
    const program& tosken = table_program("tosken");
    EXPECT_EQ(memory_problem(tosken, tosken.defaults(), 500, 64, 1.0), "");
}

// Before any file is made or any replication runs, as every bad argument.
TEST(MemoryCheck, ARunThatCannotHoldItsPopulationIsABadArgument) {
    const scratch_directory scratch;
    const std::string out = (scratch.path / "out").string();
    int searches = 0;
    const program_run refused =
        run_program_with("varnel", {"--instances", "110", "--population", "2147483647", "--output-dir", out},
                         [&searches](const instance&, const solve_settings&) -> solve_result {
                             ++searches;
                             return {};
                         });
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err.rfind("varnel: --population 2147483647: a search of 500 jobs would hold 2156.", 0), 0u)
        << refused.err;
    EXPECT_EQ(refused.err.find('\n'), refused.err.size() - 1) << refused.err;
    EXPECT_EQ(searches, 0);
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace fsb

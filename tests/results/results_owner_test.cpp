// One writer per results file: a second run of the file is refused at once,
// naming the process that owns it, and the file is free again when the first
// has ended.

#include "results/results_owner.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "support/program_runner.hpp"
#include "support/scratch_directory.hpp"
#include "support/test_replication_searches.hpp"

namespace fsb {
namespace {

using namespace testing_support;

TEST(ResultsOwner, ASecondRunOfTheFileIsRefusedWhileTheFirstRuns) {
    const scratch_directory scratch;
    const std::string rows = (scratch.path / "rows.csv").string();
    std::optional<results_owner> first;
    std::string problem;
    first.emplace(rows, problem);
    ASSERT_EQ(problem, "");
    {
        std::string second_problem;
        const results_owner second(rows, second_problem);
        EXPECT_EQ(second_problem, "another run is writing it (process " + std::to_string(::getpid()) +
                                      "); one run at a time per results file: wait for it to end, or give this run a "
                                      "file of its own");
    }
    // A run of the file while it is owned: refused before anything runs.
    for (const char* resume : {"", "--resume"}) {
        std::vector<std::string> words = {"--instances", "0",  "--iterations", "1",
                                          "--results",   rows, "--output-dir", (scratch.path / "out").string()};
        if (*resume != '\0') words.emplace_back(resume);
        const program_run refused = run_program_with("tosken", words, shuffled_search);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err.rfind("tosken: --results " + rows + ": another run is writing it (process ", 0), 0u)
            << refused.err;
    }
    EXPECT_FALSE(std::filesystem::exists(rows));
    first.reset();
    const program_run later = run_program_with(
        "tosken", {"--instances", "0", "--iterations", "1", "--results", rows, "--output-dir", scratch.path.string()},
        shuffled_search);
    EXPECT_EQ(later.status, 0) << later.err;
}

}  // namespace
}  // namespace fsb

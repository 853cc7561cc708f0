// One writer per results file: a second run of the file is refused at once,
// naming the process that owns it, and the file is free again when the first
// has ended.

#include "results/results_owner.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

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

// A lock file is written through only when it is a regular file of its
// own: a link put in its place (even one to no file yet), a second name of
// another file or anything but a file is refused, and the file behind it
// is left as it was.
TEST(ResultsOwner, ALockFileThatIsNoFileOfItsOwnIsRefusedAndNothingTruncated) {
    struct planted {
        const char* what;
        void (*plant)(const std::filesystem::path& lock, const std::filesystem::path& victim);
        const char* said;
    };
    const std::vector<planted> cases = {
        {"a link to a file",
         [](const std::filesystem::path& lock, const std::filesystem::path& victim) {
             std::filesystem::create_symlink(victim, lock);
         },
         " is a symbolic link, which is never followed"},
        {"a link to no file yet",
         [](const std::filesystem::path& lock, const std::filesystem::path& victim) {
             std::filesystem::remove(victim);
             std::filesystem::create_symlink(victim, lock);
         },
         " is a symbolic link, which is never followed"},
        {"a second name of a file",
         [](const std::filesystem::path& lock, const std::filesystem::path& victim) {
             std::filesystem::create_hard_link(victim, lock);
         },
         " has 2 hard links, so it is some other file's too"},
        {"a directory",
         [](const std::filesystem::path& lock, const std::filesystem::path&) {
             std::filesystem::create_directory(lock);
         },
         ""},  // cannot be opened for writing: the system's reason
        {"a FIFO",
         [](const std::filesystem::path& lock, const std::filesystem::path&) { ::mkfifo(lock.c_str(), 0600); },
         " is not a regular file"},
    };
    for (const planted& case_ : cases) {
        SCOPED_TRACE(case_.what);
        const scratch_directory scratch;
        const std::filesystem::path victim = scratch.path / "victim.txt";
        std::ofstream(victim) << "precious\n";
        const std::string rows = (scratch.path / "rows.csv").string();
        case_.plant(rows + ".lock", victim);
        const program_run refused = run_program_with(
            "tosken",
            {"--instances", "0", "--iterations", "1", "--results", rows, "--output-dir", scratch.path.string()},
            shuffled_search);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err.rfind("tosken: --results " + rows + ": ", 0), 0u) << refused.err;
        EXPECT_NE(refused.err.find(std::string(case_.said)), std::string::npos) << refused.err;
        EXPECT_FALSE(std::filesystem::exists(rows));
        if (std::filesystem::exists(victim))
            EXPECT_EQ(read_file(victim), "precious\n");
        else
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(victim)));
    }
}

// Every spelling of the results file and every symbolic link to it, made
// before or after the file, meets the one lock: no second writer.
TEST(ResultsOwner, EverySpellingAndLinkOfTheFileMeetsTheOneLock) {
    const scratch_directory scratch;
    std::filesystem::create_directory(scratch.path / "sub");
    const std::string rows = (scratch.path / "rows.csv").string();
    std::filesystem::create_symlink(rows, scratch.path / "early.csv");  // before rows.csv is there
    std::string problem;
    const results_owner first(rows, problem);
    ASSERT_EQ(problem, "");
    const auto refused = [](const std::filesystem::path& spelling) {
        SCOPED_TRACE(spelling.string());
        std::string second_problem;
        const results_owner second(spelling.string(), second_problem);
        EXPECT_EQ(second_problem.rfind("another run is writing it", 0), 0u) << second_problem;
    };
    refused(scratch.path / "early.csv");  // a link to no file yet
    std::ofstream(rows) << "";
    std::filesystem::create_symlink("rows.csv", scratch.path / "late.csv");
    for (const std::filesystem::path& spelling :
         {scratch.path / "." / "rows.csv", scratch.path / "sub" / ".." / "rows.csv", scratch.path / "early.csv",
          scratch.path / "late.csv"})
        refused(spelling);
    EXPECT_EQ(lock_path_of((scratch.path / "late.csv").string()), lock_path_of(rows));
}

}  // namespace
}  // namespace fsb

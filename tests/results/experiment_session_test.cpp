// The experiment as a library call: a fault is an exception of its kind
// with nothing made, and an embedded run writes only what it is asked to,
// stops at its caller's token and hands each replication to its hook.

#include "results/experiment_session.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "experiment/command_line.hpp"
#include "support/program_table_names.hpp"
#include "support/scratch_directory.hpp"
#include "support/test_replication_searches.hpp"

namespace fsb {
namespace {

using namespace testing_support;

experiment_options options_of(std::vector<std::string> words) {
    words.insert(words.begin(), "tosken");
    std::vector<char*> pointers;
    // The pointers are taken only after the program name is inserted, since an insertion can move
    // the strings. They point into words, which lives until the function returns.
    for (std::string& word : words) pointers.push_back(word.data());
    experiment_options options;
    // A command line that does not lead to a run fails the test here, but the options are still
    // returned.
    EXPECT_TRUE(
        parse_command_line(static_cast<int>(pointers.size()), pointers.data(), table_program("tosken"), options).run);
    return options;
}

experiment_instances instances_of(const experiment_options& options) {
    return experiment_instances::benchmark(options.instance_selected);
}

TEST(ExperimentSession, AFaultIsAnExceptionOfItsKindWithNothingMade) {
    const scratch_directory scratch;
    const std::string out = (scratch.path / "out").string();
    const std::string file = (scratch.path / "file").string();
    std::ofstream(file) << "x\n";
    struct fault_case {
        std::vector<std::string> words;
        bool bad_input;  // else a file that cannot be had
        std::string message_start;
    };
    const fault_case cases[] = {
        {{"--time-factor", "1e300"}, true, "--time-factor: a budget of 5 x 20 x 1e+300 ms"},
        {{"--results", out + "/rows.csv", "--trace", out + "/rows.csv"},
         true,
         "--results and --trace name the same file"},
        {{"--results", scratch.path.string()}, false, "--results " + scratch.path.string() + ": cannot append to it: "},
        {{"--output-dir", file + "/out", "--results", out + ".csv"},
         false,
         "--output-dir " + file + "/out: " + file + " is no directory"},
    };
    for (const fault_case& c : cases) {
        SCOPED_TRACE(c.message_start);
        std::vector<std::string> words = c.words;
        // A case that names its own output directory keeps it. The others get out, which does not
        // exist yet, so its absence afterwards shows that the constructor made nothing.
        if (std::find(words.begin(), words.end(), "--output-dir") == words.end())
            words.insert(words.end(), {"--output-dir", out});
        words.insert(words.end(), {"--instances", "0", "--iterations", "1"});
        const experiment_options options = options_of(words);
        std::atomic<bool> cancel{false};
        try {
            // execute is not called, so the fault has to come out of the constructor. An exception
            // of another type passes both handlers and fails the test.
            const experiment_session session(options, instances_of(options), shuffled_search, cancel);
            ADD_FAILURE() << "no fault";
        } catch (const experiment_input_error& fault) {
            EXPECT_TRUE(c.bad_input);
            // rfind with position 0 matches only at the start of the text, so this is a prefix
            // test that leaves the rest of the message open.
            EXPECT_EQ(std::string(fault.what()).rfind(c.message_start, 0), 0u) << fault.what();
        } catch (const experiment_file_error& fault) {
            EXPECT_FALSE(c.bad_input);
            EXPECT_EQ(std::string(fault.what()).rfind(c.message_start, 0), 0u) << fault.what();
        }
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(ExperimentSession, AnEmbeddedRunWritesNothingButWhatItIsAskedAndStopsAtItsCallersToken) {
    const scratch_directory scratch;
    const std::filesystem::path before = std::filesystem::current_path();
    // A file written under a relative name would land in the scratch directory and be seen by the
    // emptiness check. The working directory belongs to the whole process, so it has to be put
    // back.
    std::filesystem::current_path(scratch.path);
    // Four instances make the total of 20 below, five replications each. Running one job at a time
    // lets the count at the stop be exactly three, with no other replication under way.
    experiment_options options = options_of({"--instances", "0-3", "--iterations", "1", "--jobs", "1"});
    options.output_dir.clear();
    std::atomic<bool> cancel{false};
    // Guards handed, as the hook may be called from a thread other than the test's.
    std::mutex mutex;
    std::vector<std::string> handed;  // instance, replication, improvements
    session_hooks hooks;
    hooks.console_lines = false;
    hooks.improvements = true;
    // The hook holds references to mutex, handed and cancel, so these are declared before the
    // session and outlive it.
    hooks.on_replication = [&](const replication_record& record, const std::vector<improvement>& improvements) {
        const std::lock_guard<std::mutex> lock(mutex);
        handed.push_back(record.instance_name + " " + std::to_string(record.replication) + " " +
                         std::to_string(improvements.size()));
        // The caller stops the run after its third replication.
        if (handed.size() == 3) cancel.store(true);
    };
    experiment_session session(options, instances_of(options), shuffled_search, cancel, hooks);
    EXPECT_EQ(session.total(), 20u);
    ::testing::internal::CaptureStdout();
    // A cancelled run returns normally; the outcome tells that it was interrupted and how many
    // replications were done.
    const run_outcome outcome = session.execute();
    const std::string console = ::testing::internal::GetCapturedStdout();
    // Restored before the checks, because a failing ASSERT leaves the test at once and would
    // strand later tests in the scratch directory.
    std::filesystem::current_path(before);
    EXPECT_EQ(console, "");
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path));
    EXPECT_TRUE(outcome.interrupted);
    EXPECT_EQ(outcome.done, 3u);
    // An ASSERT, since the loop below indexes the first three entries.
    ASSERT_EQ(handed.size(), 3u);
    // In reporting order, each with the improvements its search reported.
    for (int r = 0; r < 3; ++r) {
        // The space after the number ends the match, so "ta001 1 " does not accept replication 10.
        EXPECT_EQ(handed[r].rfind("ta001 " + std::to_string(r) + " ", 0), 0u) << handed[r];
        EXPECT_NE(handed[r].back(), '0') << handed[r];
    }
}

}  // namespace
}  // namespace fsb

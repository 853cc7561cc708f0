// Every program killed (SIGKILL) or interrupted (SIGINT) while they run,
// then resumed, again and again: once the last resume has finished, the
// console and the files are those of one whole run, the measured times
// aside. The kills come after the first, second and third row has reached
// the results file, so every one lands in the middle of the run.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/program_binary.hpp"
#include "support/program_process.hpp"
#include "support/program_table_names.hpp"
#include "support/scratch_directory.hpp"

namespace fsb {
namespace {

using namespace testing_support;

// The fields of a line between commas.
std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
        fields.push_back(line.substr(start, comma - start));
    fields.push_back(line.substr(start));
    return fields;
}

// A text of comma-separated lines with the fields at the given places
// blanked: the measured times.
std::string without_fields(const std::string& text, const std::vector<std::size_t>& places) {
    std::string kept;
    for (const std::string& line : lines_of(text)) {
        std::vector<std::string> fields = fields_of(line);
        for (const std::size_t place : places)
            if (place < fields.size()) fields[place] = "-";
        for (std::size_t k = 0; k < fields.size(); ++k) kept += (k == 0 ? "" : ",") + fields[k];
        kept += "\n";
    }
    return kept;
}

// Rows in the results file whose line break has been written.
std::size_t whole_rows(const std::filesystem::path& file) {
    const std::string text = read_file(file);
    const std::size_t breaks = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    return breaks == 0 ? 0 : breaks - 1;  // the header
}

class KilledRuns : public ::testing::TestWithParam<std::tuple<std::string, int>> {
protected:
};

TEST_P(KilledRuns, ResumedAgainAndAgainTheyGiveTheFilesOfAWholeRun) {
    const std::string program = std::get<0>(GetParam());
    const int signal_number = std::get<1>(GetParam());
    const scratch_directory whole, cut;
    // About a second of searching in all, in six replications.
    const std::string iterations = program == "tosken" ? "300" : "1500";
    auto words = [&](const scratch_directory& out) {
        return std::vector<std::string>{"--instances",    "0-1,10",
                                        "--replications", "2",
                                        "--iterations",   iterations,
                                        "--results",      (out.path / "rows.csv").string(),
                                        "--trace",        (out.path / "trace.csv").string(),
                                        "--output-dir",   out.path.string()};
    };
    program_process run(program, words(whole), whole.path / "console.txt", whole.path / "stderr.txt");
    ASSERT_EQ(run.wait(), 0) << whole.read("stderr.txt");

    int cut_short = 0;
    for (std::size_t k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        std::vector<std::string> attempt = words(cut);
        if (k > 1) attempt.push_back("--resume");
        const std::string console = "console" + std::to_string(k) + ".txt";
        const std::string errors = "stderr" + std::to_string(k) + ".txt";
        program_process killed(program, attempt, cut.path / console, cut.path / errors);
        ASSERT_TRUE(killed.until([&] { return whole_rows(cut.path / "rows.csv") >= k; }));
        killed.signal(signal_number);
        const int status = killed.wait();
        // It may have finished just before the signal came.
        if (status == 0) continue;
        ++cut_short;
        EXPECT_EQ(status, 128 + signal_number);
        if (signal_number == SIGINT) {
            EXPECT_NE(cut.read(errors.c_str()).find(program + ": interrupted by SIGINT: "), std::string::npos)
                << cut.read(errors.c_str());
        }
    }
    EXPECT_GE(cut_short, 1);  // five replications were left when the first signal came
    std::vector<std::string> last = words(cut);
    last.push_back("--resume");
    program_process resumed(program, last, cut.path / "console.txt", cut.path / "stderr.txt");
    ASSERT_EQ(resumed.wait(), 0) << cut.read("stderr.txt");

    EXPECT_EQ(cut.read("console.txt"), whole.read("console.txt"));
    for (const char* name : {"Permutation.txt", "Deviation.txt"}) EXPECT_EQ(cut.read(name), whole.read(name)) << name;
    EXPECT_EQ(cut.has("error.txt"), whole.has("error.txt"));
    // The times of sta_prd.txt (columns 5 to 12) and of the rows are measured.
    EXPECT_EQ(without_fields(cut.read("sta_prd.txt"), {4, 5, 6, 7, 8, 9, 10, 11}),
              without_fields(whole.read("sta_prd.txt"), {4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(without_fields(cut.read("rows.csv"), {15, 16}), without_fields(whole.read("rows.csv"), {15, 16}));
    // The trace too, but its elapsed times: every replication's rows once, whole.
    EXPECT_EQ(without_fields(cut.read("trace.csv"), {4, 7}), without_fields(whole.read("trace.csv"), {4, 7}));
}

// A resume killed inside its rewrite of the trace (the files such a kill
// leaves are made here, after a run killed with a row written): the
// resumes after it end with the trace of a whole run, none lost.
TEST(KilledRewrite, AResumeKilledWhileItRewritesTheTraceLosesNoTrace) {
    const scratch_directory whole;
    auto words = [](const scratch_directory& out) {
        return std::vector<std::string>{"--instances",    "0-1,10",
                                        "--replications", "2",
                                        "--iterations",   "1500",
                                        "--results",      (out.path / "rows.csv").string(),
                                        "--trace",        (out.path / "trace.csv").string(),
                                        "--output-dir",   out.path.string()};
    };
    program_process run("ig", words(whole), whole.path / "console.txt", whole.path / "stderr.txt");
    ASSERT_EQ(run.wait(), 0) << whole.read("stderr.txt");
    struct cut_rewrite {
        const char* killed;
        void (*leave)(const std::filesystem::path& trace);
    };
    const std::vector<cut_rewrite> cases = {
        // As resumes renamed the trace away before the fresh file took its name.
        {"between two renames",
         [](const std::filesystem::path& trace) {
             std::filesystem::copy_file(trace, trace.string() + ".resuming");
             std::filesystem::rename(trace, trace.string() + ".before-resume");
         }},
        {"once the backup was linked, the fresh file torn",
         [](const std::filesystem::path& trace) {
             std::filesystem::create_hard_link(trace, trace.string() + ".before-resume");
             std::ofstream(trace.string() + ".resuming", std::ios::binary) << "program,instance,inst";
         }},
    };
    for (const cut_rewrite& cut_at : cases) {
        SCOPED_TRACE(cut_at.killed);
        const scratch_directory cut;
        program_process killed("ig", words(cut), cut.path / "console1.txt", cut.path / "stderr1.txt");
        ASSERT_TRUE(killed.until([&] { return whole_rows(cut.path / "rows.csv") >= 1; }));
        killed.signal(SIGKILL);
        killed.wait();
        cut_at.leave(cut.path / "trace.csv");
        std::vector<std::string> again = words(cut);
        again.push_back("--resume");
        for (const char* attempt : {"2", "3"}) {
            const std::string errors = std::string("stderr") + attempt + ".txt";
            program_process resumed("ig", again, cut.path / "console.txt", cut.path / errors);
            ASSERT_EQ(resumed.wait(), 0) << cut.read(errors.c_str());
        }
        EXPECT_EQ(without_fields(cut.read("trace.csv"), {4, 7}), without_fields(whole.read("trace.csv"), {4, 7}));
        EXPECT_EQ(without_fields(cut.read("rows.csv"), {15, 16}), without_fields(whole.read("rows.csv"), {15, 16}));
    }
}

// A signal that comes while the inputs are still being read waits for the
// run, which it then cancels before its first replication: the line and the
// status of an interruption, not the process ended by the signal without a
// word. The instance file is a FIFO, so the signal comes while the program
// is known to be reading it.
TEST(InterruptedStartUp, ASignalWhileTheInputsAreReadCancelsTheRunWithItsLine) {
    const scratch_directory out;
    const std::filesystem::path fifo = out.path / "shop.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    program_process run(
        "tosken", {"--instance-file", fifo.string(), "--iterations", "1", "--output-dir", (out.path / "o").string()},
        out.path / "console.txt", out.path / "stderr.txt");
    const int writer = ::open(fifo.c_str(), O_WRONLY);  // returns once the program has opened it
    ASSERT_GE(writer, 0);
    run.signal(SIGTERM);
    const std::string shop = "3 2 12345 300 250\n64 69 41\n88 55 60\n";
    ASSERT_EQ(::write(writer, shop.data(), shop.size()), static_cast<ssize_t>(shop.size()));
    ::close(writer);
    EXPECT_EQ(run.wait(), 143);
    EXPECT_EQ(out.read("stderr.txt"),
              "tosken: interrupted by SIGTERM: 0 of 5 replications done; nothing can be resumed without --results\n");
}

INSTANTIATE_TEST_SUITE_P(EveryProgramBothSignals, KilledRuns,
                         ::testing::Combine(::testing::ValuesIn(table_program_names()),
                                            ::testing::Values(SIGKILL, SIGINT)));

}  // namespace
}  // namespace fsb

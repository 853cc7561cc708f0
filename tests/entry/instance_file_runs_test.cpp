// Runs on instances read from files: numbering, grouping, references and the
// deviation from the best of a run, their results rows and summaries, and
// files exported from the benchmark set giving what the compiled-in
// instances give.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "experiment/experiment_options.hpp"
#include "experiment/result_report.hpp"
#include "instances/instance.hpp"
#include "instances/instance_file.hpp"
#include "results/results_table.hpp"
#include "support/instance_fixtures.hpp"
#include "support/program_binary.hpp"
#include "support/program_runner.hpp"
#include "support/program_table_names.hpp"
#include "support/scratch_directory.hpp"
#include "support/test_replication_searches.hpp"
#include "text/shortest_decimal.hpp"

namespace fsb {
namespace {

using namespace testing_support;

// Checks runs on instance files at two levels. The InstanceFileRuns tests drive the program
// in-process with rotated_search in place of a real search and a stepping clock, so each expected
// line, row and message can be worked out here from the same instances. The fixture writes four
// instance files and a references file into a scratch directory, and run() gives each invocation
// its own output directory below it, so that later runs can summarize or be compared with earlier
// ones. ExportedInstances instead starts the real binaries and compares a file run with a
// benchmark run.
const std::string TOSKEN_DEFAULTS = "greedy-weight=0.55;temperature-factor=0.2;largest-block=16;trial-fraction=0.3";

// Replication r: the jobs rotated by r places, with their true flowtime,
// recorded once; so every check passes and replications differ.
solve_result rotated_search(const instance& inst, const solve_settings& settings) {
    search_clock clock(settings.clock, settings.budget, settings.cancel, settings.on_improvement);
    std::vector<job_t> sequence(static_cast<std::size_t>(inst.jobs()));
    std::iota(sequence.begin(), sequence.end(), job_t{0});
    // The replication number is recovered from the seed, which only works while replication r is
    // seeded with FIRST_SEED + r, as the expected values below also assume.
    const auto r = static_cast<position_t>(settings.seed - FIRST_SEED);
    // With 6 jobs, r = 2 gives 2 3 4 5 0 1. The remainder keeps the middle iterator inside the
    // sequence when r reaches the number of jobs: r = 7 rotates by 1.
    std::rotate(sequence.begin(), sequence.begin() + r % inst.jobs(), sequence.end());
    const flowtime_t flowtime = flowtime_of(inst, sequence);
    clock.record_best(0, flowtime);
    return result_of(clock, std::move(sequence), flowtime);
}

// One console line as the program is expected to print it. The line break comes first, so lines
// joined together start with a break and end without one. The instance number is 0-based, and the
// star marks a deviation measured against the best of the run.
std::string console_line(const instance& inst, int r, int number, flowtime_t flowtime, double rpd, bool marked) {
    char text[128];
    std::snprintf(text, sizeof text, "\n%3d,%2d,%8d,%8d,%8d,%8.3f%s", inst.jobs(), inst.machines(), r, number, flowtime,
                  rpd, marked ? "*" : "");
    return text;
}

class InstanceFileRuns : public ::testing::Test {
protected:
    // Four instances: two 6 x 3, one 4 x 3 with all times zero, one 6 x 3
    // again; the first has a reference in refs.csv, the others none.
    void SetUp() override {
        // The order matches that of the files, so made[i] is what files[i] holds. With all times
        // zero, z has flowtime 0 in every order, which makes its deviation a division of 0 by 0.
        // The last instance has the size of the first two but is kept apart from them by z.
        made = {random_fixture_instance(6, 3, 11), random_fixture_instance(6, 3, 12),
                instance("z", 4, 3, std::vector<proc_time_t>(12, 0)), random_fixture_instance(6, 3, 13)};
        // The formats alternate: a and z are written as vrf, b and d as taillard. The tests that
        // run all four give no --format, so the program has to accept both kinds in one run.
        for (std::size_t i = 0; i < made.size(); ++i)
            write_instance_file(files[i], made[i],
                                i % 2 == 0 ? instance_file_format::vrf : instance_file_format::taillard);
        // References are looked up by instance name, and the name of an instance read from a file
        // is the file's name without its extension: a.txt is a.
        write("refs.csv", "name,flowtime\na," + std::to_string(reference) + "\n");
    }
    std::string path(const std::string& name) const { return (scratch.path / name).string(); }
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // run reads it. Binary mode keeps the line breaks as given.
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(scratch.path / name, std::ios::binary) << text;
    }
    std::string read(const std::string& sub, const char* name) const { return read_file(scratch.path / sub / name); }
    // Runs the program as tosken with the given search and a clock that moves by a fixed step at
    // each reading, so the times in rows are the same in every run (0.25 and 0.5 for a first
    // replication). The words are taken by value because the output directory is added to them.
    program_run run(const std::string& sub, std::vector<std::string> words,
                    const replication_search& search = rotated_search) const {
        // Coming last, this option also ends a list of instance files that nothing else follows.
        words.insert(words.end(), {"--output-dir", path(sub)});
        return run_program_with("tosken", words, with_clock(search, quarter_second_per_reading()));
    }
    std::vector<std::string> all_files() const { return {files.begin(), files.end()}; }
    // --instance-file and the given files, then the rest.
    static std::vector<std::string> with_files(const std::vector<std::string>& given, std::vector<std::string> rest) {
        std::vector<std::string> words = {"--instance-file"};
        words.insert(words.end(), given.begin(), given.end());
        words.insert(words.end(), rest.begin(), rest.end());
        return words;
    }

    // Has to stay declared before files, whose initializer calls path() and so needs the directory
    // to exist already; members are initialized in the order of their declaration.
    scratch_directory scratch;
    std::vector<instance> made;
    const std::vector<std::string> files = {path("a.txt"), path("b.txt"), path("z.txt"), path("d.txt")};
    const flowtime_t reference = 400;
};

TEST_F(InstanceFileRuns, InstancesWithoutAReferenceAreMeasuredAgainstTheBestOfTheRunAndMarked) {
    const program_run result =
        run("out", with_files(all_files(), {"--references", path("refs.csv"), "--replications", "3"}));
    ASSERT_EQ(result.status, 0) << result.err;
    // Missing references are a warning, not an error: one line for all of them, with the names in
    // the order of the files, and the status stays 0.
    EXPECT_EQ(result.err, "tosken: warning: " + path("refs.csv") + ": no reference for 3 instances: b, z, d\n");

    std::string console;
    std::string deviation;
    for (std::size_t i = 0; i < made.size(); ++i) {
        const instance& inst = made[i];
        std::vector<flowtime_t> found;
        for (int r = 0; r < 3; ++r) {
            // The search is called again directly with the seed the program gives to replication
            // r, so found holds the flowtimes of the run in replication order.
            solve_settings settings;
            settings.seed = static_cast<std::uint32_t>(FIRST_SEED + r);
            found.push_back(rotated_search(inst, settings).flowtime);
        }
        const bool marked = i != 0;
        // The best is taken over all three replications before any line is built. Flowtimes of
        // 420, 400 and 410 are all measured against 400, so the line of replication 0 depends on a
        // result that comes after it.
        const flowtime_t measure = marked ? *std::min_element(found.begin(), found.end()) : reference;
        double sum = 0.0;
        for (int r = 0; r < 3; ++r) {
            const double rpd = relative_percent_deviation(found[r], measure);
            sum += rpd;
            console += console_line(inst, r, static_cast<int>(i), found[r], rpd, marked);
        }
        char line[64];
        // Deviation.txt numbers instances from 1 while the console numbers them from 0, and it
        // gives the mean over the replications, with the same star.
        std::snprintf(line, sizeof line, "%zu\t %.2f%s\n", i + 1, sum / 3.0, marked ? "*" : "");
        deviation += line;
    }
    EXPECT_EQ(result.out, console);
    EXPECT_EQ(read("out", "Deviation.txt"), deviation);
    // The all-zero instance reaches its best in every replication: 0 / 0 is 0.
    EXPECT_NE(result.out.find("\n  4, 3,       2,       2,       0,   0.000*"), std::string::npos) << result.out;
    // Consecutive instances of one size form a group: a and b, then z, then d.
    const std::string statistics = read("out", "sta_prd.txt");
    EXPECT_EQ(std::count(statistics.begin(), statistics.end(), '\n'), 3 + 2);  // the closing line ends with one
    EXPECT_FALSE(std::filesystem::exists(scratch.path / "out" / "error.txt"));
}

TEST_F(InstanceFileRuns, RowsNameTheInstanceAndLeaveTheDeviationToTheReader) {
    ASSERT_EQ(run("out", with_files({files[0], files[1]}, {"--references", path("refs.csv"), "--replications", "1",
                                                           "--results", path("rows.csv")}))
                  .status,
              0);
    std::ifstream in(path("rows.csv"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The header and one row for each of the two instances.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], RESULTS_HEADER);
    // Replication 0 rotates by nothing, so its order is 0 to 5 and its flowtime can be computed
    // without the search.
    const flowtime_t a = flowtime_of(made[0], {0, 1, 2, 3, 4, 5});
    const flowtime_t b = flowtime_of(made[1], {0, 1, 2, 3, 4, 5});
    std::string rpd;
    // A row holds the deviation in its shortest decimal form, not rounded to three places as on
    // the console.
    append_shortest(rpd, relative_percent_deviation(a, reference));
    // The harness's search completes no steps.
    EXPECT_EQ(lines[1], "tosken,0,a,0,100,6,3,wall,1800,,0," + std::to_string(a) + "," + std::to_string(reference) +
                            "," + rpd + ",pass,0.25,0.5,0 1 2 3 4 5," + TOSKEN_DEFAULTS);
    // Without a reference, both the reference and the deviation stay empty, although the console
    // shows a starred deviation for such an instance. The best of a run is no lasting measure: it
    // can change once rows of other runs are summarized with these.
    EXPECT_EQ(lines[2], "tosken,1,b,0,100,6,3,wall,1800,,0," + std::to_string(b) + ",,,pass,0.25,0.5,0 1 2 3 4 5," +
                            TOSKEN_DEFAULTS);
}

TEST_F(InstanceFileRuns, SlicesSummarizedWithTheirFilesAndReferencesEqualOneRun) {
    const std::vector<std::string> budget = {"--replications", "2", "--iterations", "3"};
    // Adds the same budget to each run, so that the slices and the whole runs do the same
    // replications.
    auto with = [&budget](std::vector<std::string> words) {
        words.insert(words.end(), budget.begin(), budget.end());
        return words;
    };
    const std::vector<std::string> references = {"--references", path("refs.csv")};
    // Two runs to compare with: one measures a against its reference, the other measures every
    // instance against its best.
    ASSERT_EQ(run("whole", with(with_files(all_files(), references))).status, 0);
    ASSERT_EQ(run("plain", with(with_files(all_files(), {}))).status, 0);
    // The slices run without references: rows carry none.
    ASSERT_EQ(run("a", with(with_files({files[0], files[1]}, {"--results", path("a.csv")}))).status, 0);
    // In this slice z and d are at positions 0 and 1, the same numbers a and b have in the other
    // one. The summary therefore has to match rows by name and number them by its own
    // --instance-file list. The slice also runs with --jobs 2, which must leave the files
    // unchanged.
    ASSERT_EQ(run("b", with(with_files({files[2], files[3]}, {"--results", path("b.csv"), "--jobs", "2"}))).status, 0);

    struct summary_case {
        const char* sub;
        std::vector<std::string> extra;
        const char* like;  // the run whose files the summary must equal
    };
    const summary_case cases[] = {
        {"merged", references, "whole"},  // references given at the summary
        {"merged_plain", {}, "plain"},
    };
    for (const summary_case& c : cases) {
        SCOPED_TRACE(c.sub);
        // The later slice is named first on purpose: the order of the output must follow the
        // instance files, not the order of the rows files.
        std::vector<std::string> words = {"--summarize", path("b.csv"), path("a.csv")};
        std::vector<std::string> tail = with_files(all_files(), c.extra);
        words.insert(words.end(), tail.begin(), tail.end());
        const program_run merged = run(c.sub, words);
        EXPECT_EQ(merged.status, 0) << merged.err;
        // A summary writes the files but prints no replication lines.
        EXPECT_EQ(merged.out, "");
        for (const char* name : {"Permutation.txt", "Deviation.txt", "sta_prd.txt"})
            EXPECT_EQ(read(c.sub, name), read(c.like, name)) << name;
    }

    // Rows carrying a reference keep it in a summary without --references.
    ASSERT_EQ(
        run("c", with(with_files(all_files(), {"--references", path("refs.csv"), "--results", path("c.csv")}))).status,
        0);
    // The instance files are still needed, since the flowtimes are recomputed from them; only the
    // references come from the rows.
    const program_run from_rows = run("from_rows", with_files(all_files(), {"--summarize", path("c.csv")}));
    EXPECT_EQ(from_rows.status, 0) << from_rows.err;
    EXPECT_EQ(read("from_rows", "Deviation.txt"), read("whole", "Deviation.txt"));
}

TEST_F(InstanceFileRuns, SummariesRecomputeEveryFlowtimeAndNameTheRowAtFault) {
    ASSERT_EQ(run("source", with_files(all_files(), {"--replications", "2", "--results", path("rows.csv")})).status, 0);
    std::vector<std::string> lines;
    {
        std::ifstream in(path("rows.csv"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    // The header and 4 instances times 2 replications. lines[3] is b's replication 0 and lines[5]
    // is z's; as messages count lines from 1, faults there are reported at 4 and 6.
    ASSERT_EQ(lines.size(), 9u);
    // Field k (0-based) of line i replaced.
    auto edited = [&lines](std::size_t i, int k, const std::string& value) {
        // Each edit works on a copy, so every file written below has exactly one fault.
        std::vector<std::string> copy = lines;
        std::size_t start = 0;
        // Steps past k commas: for k = 2, start ends up on the instance name. Field k has to
        // exist, because a failed find returns npos, and adding 1 wraps start round to 0.
        for (int f = 0; f < k; ++f) start = copy[i].find(',', start) + 1;
        const std::size_t end = copy[i].find(',', start);
        // The last field has no comma after it, so nothing is appended then.
        copy[i] = copy[i].substr(0, start) + value + (end == std::string::npos ? "" : copy[i].substr(end));
        std::string text;
        for (const std::string& line : copy) text += line + "\n";
        return text;
    };
    const flowtime_t b0 = flowtime_of(made[1], {0, 1, 2, 3, 4, 5});
    write("flowtime.csv", edited(3, 11, std::to_string(b0 - 1)));  // b, replication 0
    // The flowtime in this row is still right. The row is rejected all the same, because the check
    // column is compared with the recomputed result and not taken at its word.
    write("check.csv", edited(3, 14, "fail"));
    // Job 0 appears twice and job 1 not at all, so the length is right but it is no permutation.
    write("order.csv", edited(3, 17, "0 0 2 3 4 5"));
    write("unknown.csv", edited(3, 2, "q"));
    write("resized.csv", edited(5, 6, "4"));  // z as 4 x 4

    struct rejected_case {
        const char* file;
        std::vector<std::string> instance_files;
        std::string message;
    };
    const rejected_case cases[] = {
        {"flowtime.csv", all_files(),
         ":4: flowtime " + std::to_string(b0 - 1) + " is not the permutation's total flowtime " + std::to_string(b0)},
        {"check.csv", all_files(),
         ":4: check is fail, but flowtime " + std::to_string(b0) + " is the permutation's total flowtime"},
        {"order.csv", all_files(), ":4: check is pass, but the permutation is not an order of the jobs 0-5"},
        {"unknown.csv", all_files(), ":4: instance q is not one of the --instance-file instances"},
        {"resized.csv", all_files(), ":6: jobs and machines are not those of the instance"},
        {"flowtime.csv", {files[0]}, ":4: instance b is not one of the --instance-file instances"},
        {"flowtime.csv",
         {},
         ":2: instance 0 a is not a benchmark instance (ids 0-149, named ta001 to tb150); give the "
         "files of other instances with --instance-file"},
    };
    for (const rejected_case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> words = {"--summarize", path(c.file)};
        // The option is left out altogether when there are no files, which makes the program look
        // for the rows among the benchmark instances.
        if (!c.instance_files.empty()) {
            words.push_back("--instance-file");
            words.insert(words.end(), c.instance_files.begin(), c.instance_files.end());
        }
        const program_run result = run("summary", words);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "tosken: " + path(c.file) + c.message + "\n");
        // Rows are rejected before the output directory is created. All cases share this
        // directory, so one that left it behind would make the later ones fail too.
        EXPECT_FALSE(std::filesystem::exists(scratch.path / "summary"));
    }
}

TEST_F(InstanceFileRuns, BadInputIsOneLineBeforeAnythingRuns) {
    write("bad.txt", "2 3\n0 1 1 1 2 1\n0 1 1 1\n");
    write("older.csv", std::string(OLDER_RESULTS_HEADER) + "\n");
    int searches = 0;
    // Counts the calls, so the test can tell an input rejected up front from one rejected after a
    // search has run.
    const replication_search counting = [&searches](const instance& inst, const solve_settings& settings) {
        ++searches;
        return rotated_search(inst, settings);
    };
    struct bad_case {
        std::vector<std::string> words;
        std::string message;  // the whole line after "tosken: ", or a part of it when it starts with '~'
    };
    // Neither missing.csv nor rows.csv is written in this test. For the first that is the fault
    // itself; for the second, the clash of --summarize with --trace has to be reported rather than
    // the absent file.
    const bad_case cases[] = {
        {with_files({files[0], path("bad.txt")}, {}),
         path("bad.txt") + ":3: expected 3 machine-time pairs (6 numbers) for job 1, found 4 numbers"},
        {with_files({files[0], files[0]}, {}), files[0] + ": duplicate instance name a, already read from " + files[0]},
        {with_files({files[0]}, {"--instances", "0"}), "~--instances"},
        {{"--format", "vrf"}, "~--instance-file"},
        {with_files({files[0]}, {"--format", "csv"}), "~--format"},
        {with_files({files[0]}, {"--references", path("missing.csv")}),
         path("missing.csv") + ": cannot be read: No such file or directory"},
        {with_files({files[0]}, {"--results", path("older.csv")}),
         path("older.csv") + ": begun with the older header, whose rows hold only benchmark instances; give file "
                             "instances a new results file"},
        {{"--summarize", path("rows.csv"), "--trace", path("t.csv")}, "~--trace"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.message);
        const program_run result = run("out", c.words, counting);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        if (c.message[0] == '~') {
            EXPECT_EQ(result.err.rfind("tosken: ", 0), 0u) << result.err;
            EXPECT_NE(result.err.find(c.message.substr(1)), std::string::npos) << result.err;
            // The first line break is also the last character, so the message is exactly one line.
            EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        } else {
            EXPECT_EQ(result.err, "tosken: " + c.message + "\n");
        }
        // The counter is not reset between cases, so it must still be 0 after each of them.
        EXPECT_EQ(searches, 0);
        EXPECT_FALSE(std::filesystem::exists(scratch.path / "out"));
    }
}

// The benchmark instances written to files in either format, and read back,
// run exactly as their compiled-in selves: the same searches on the same
// numbers. Only the instance column differs, where a file's position is not
// the instance's id.
class ExportedInstances : public ::testing::TestWithParam<std::string> {};

// Each case makes the same run twice, once by benchmark ids and once from exported files, and then
// turns the ids in the first run's output into file positions before comparing.
TEST_P(ExportedInstances, RunAsTheirCompiledInIds) {
    const std::string program = GetParam();
    struct export_case {
        std::vector<std::int32_t> ids;
        instance_file_format format;
    };
    const export_case cases[] = {
        {{0, 1, 2}, instance_file_format::taillard},
        {{0, 1, 2}, instance_file_format::vrf},
        {{5, 41}, instance_file_format::vrf},  // at positions 0 and 1
        {{5, 41}, instance_file_format::taillard},
    };
    // The leading space matters, as this is appended directly to the other arguments in one
    // string.
    const std::string budget = " --replications 2 --iterations 2";
    for (const export_case& c : cases) {
        const scratch_directory exported, compiled, read_back;
        std::string ids;
        std::string references = "name,flowtime\n";
        for (const std::int32_t id : c.ids) {
            const instance inst = instance::benchmark(id);
            // The file is named after the instance, so that the name read back is the one in the
            // references file.
            write_instance_file(exported.path / (inst.name() + ".txt"), inst, c.format);
            references += inst.name() + "," + std::to_string(*inst.reference()) + "\n";
            ids += (ids.empty() ? "" : ",") + std::to_string(id);
        }
        std::ofstream(exported.path / "references.csv", std::ios::binary) << references;
        SCOPED_TRACE(ids + " " + std::string(instance_file_format_name(c.format)));
        ASSERT_EQ(run_program_binary(program, "--instances " + ids + budget, compiled.path), 0);
        // The option is given a directory here, not a list of files. The directory also holds
        // references.csv, which must not be read as an instance. The quotes keep each path one
        // argument in the command string.
        ASSERT_EQ(run_program_binary(program,
                                     "--instance-file \"" + exported.path.string() + "\" --references \"" +
                                         (exported.path / "references.csv").string() + "\"" + budget,
                                     read_back.path),
                  0)
            << read_back.read("stderr.txt");
        // Every exported instance has its reference, so not even a warning is expected.
        EXPECT_EQ(read_back.read("stderr.txt"), "");
        EXPECT_EQ(read_back.read("Permutation.txt"), compiled.read("Permutation.txt"));
        std::string expected_console = compiled.read("console.txt");
        std::string expected_deviation = compiled.read("Deviation.txt");
        // For the ids 0, 1, 2 positions and ids are the same, so the outputs are compared as they
        // are.
        if (c.ids.front() != 0) {
            // Position k for id ids[k]: the 8-wide instance column and the
            // 1-based number at the start of a deviation line.
            for (std::size_t k = 0; k < c.ids.size(); ++k) {
                char from[32], to[32];
                // For id 41 at position 1, 41 padded to eight places becomes 1 padded to eight
                // places. The commas and the width tie the match to a whole column. The
                // replication column is as wide, so an id that is also a replication number (0 or
                // 1 here) would be replaced there too.
                std::snprintf(from, sizeof from, ",%8d,", c.ids[k]);
                std::snprintf(to, sizeof to, ",%8zu,", k);
                for (std::size_t at = expected_console.find(from); at != std::string::npos;
                     at = expected_console.find(from, at + 1))
                    expected_console.replace(at, std::strlen(from), to);
                // Deviation lines count from 1, so id 41 is looked for as 42 and a tab, and
                // becomes 2 and a tab. The number has to be found: replace throws
                // std::out_of_range when given npos.
                const std::string old_number = std::to_string(c.ids[k] + 1) + "\t";
                expected_deviation.replace(expected_deviation.find(old_number), old_number.size(),
                                           std::to_string(k + 1) + "\t");
            }
        }
        EXPECT_EQ(read_back.read("console.txt"), expected_console);
        EXPECT_EQ(read_back.read("Deviation.txt"), expected_deviation);
        const std::string statistics = read_back.read("sta_prd.txt");
        const std::string compiled_statistics = compiled.read("sta_prd.txt");
        // Only the number of lines is compared, because sta_prd.txt also holds measured times,
        // which differ between two real runs.
        EXPECT_EQ(std::count(statistics.begin(), statistics.end(), '\n'),
                  std::count(compiled_statistics.begin(), compiled_statistics.end(), '\n'));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ExportedInstances, ::testing::ValuesIn(table_program_names()));

}  // namespace
}  // namespace fsb

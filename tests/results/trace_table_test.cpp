// The trace: what the searches report, how a run writes it, and that a
// trace's last row is always the replication's result.

#include "results/trace_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "programs/program_table.hpp"
#include "results/results_table.hpp"
#include "support/instance_fixtures.hpp"
#include "support/program_binary.hpp"
#include "support/program_runner.hpp"
#include "support/scratch_directory.hpp"
#include "support/test_replication_searches.hpp"

namespace fsb {
namespace {

using namespace testing_support;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    return fields;
}

TEST(TraceTable, RowsOfOneReplicationInEachLayout) {
    replication_record record{};
    record.instance_id = 3;
    record.instance_name = "VFR10_5_1_Gap";
    record.replication = 4;
    record.parameters = "greedy-weight=0.4;population=6";
    const std::vector<improvement> improvements = {
        {0.0, 0, 900, 17}, {12.5, 3, 870, 12873}, {1234.0, 1234567890123, 860, 1234567}};
    EXPECT_EQ(trace_rows(improvements, record, "varnel"),
              "varnel,3,VFR10_5_1_Gap,4,0,0,900,17,greedy-weight=0.4;population=6\n"
              "varnel,3,VFR10_5_1_Gap,4,12.5,3,870,12873,greedy-weight=0.4;population=6\n"
              "varnel,3,VFR10_5_1_Gap,4,1234,1234567890123,860,1234567,greedy-weight=0.4;population=6\n");
    // A trace begun before the rows carried their parameters, or before the
    // microseconds were written, is continued so.
    EXPECT_EQ(trace_rows(improvements, record, "varnel", trace_layout::parameterless),
              "varnel,3,VFR10_5_1_Gap,4,0,0,900,17\n"
              "varnel,3,VFR10_5_1_Gap,4,12.5,3,870,12873\n"
              "varnel,3,VFR10_5_1_Gap,4,1234,1234567890123,860,1234567\n");
    EXPECT_EQ(trace_rows(improvements, record, "varnel", trace_layout::older),
              "varnel,3,VFR10_5_1_Gap,4,0,0,900\n"
              "varnel,3,VFR10_5_1_Gap,4,12.5,3,870\n"
              "varnel,3,VFR10_5_1_Gap,4,1234,1234567890123,860\n");
    EXPECT_EQ(trace_rows({}, record, "varnel"), "");
}

// The moments of improvements in microseconds: on the microsecond form of
// either clock, and the milliseconds x 1000 of a substituted tick source.
TEST(TraceTable, ImprovementsAreTimedToTheMicrosecond) {
    for (const tick_source& source : {tick_source(steady_milliseconds), tick_source(thread_cpu_milliseconds)}) {
        std::vector<improvement> told;
        search_clock clock(source, {}, nullptr, [&told](const improvement& found) { told.push_back(found); });
        clock.record_best(0, 10);
        clock.record_best(1, 9);
        ASSERT_EQ(told.size(), 2u);
        EXPECT_GE(told[0].elapsed_us, 0);
        EXPECT_GE(told[1].elapsed_us, told[0].elapsed_us);
    }
    std::uint64_t tick = 0;
    std::vector<improvement> told;
    search_clock substituted([&tick] { return tick += 7; }, {}, nullptr,
                             [&told](const improvement& found) { told.push_back(found); });
    substituted.record_best(0, 10);
    EXPECT_EQ(told.at(0).elapsed_us, 7000);
}

// Every program's search tells the observer once when it starts and then at every
// improvement of the best it reports; the last thing it tells is its
// result. A search whose result differs from its last report is a bug.
TEST(TraceTable, EverySearchReportsItsResultLast) {
    std::vector<instance> instances = {instance::benchmark(0),
                                       instance::benchmark(41),
                                       fixture_instance(1, 1, {5}),
                                       fixture_instance(3, 1, {4, 1, 3}),
                                       fixture_instance(4, 3, std::vector<int>(12, 0)),
                                       random_fixture_instance(17, 4, 7),
                                       random_fixture_instance(2, 9, 8)};
    for (const instance& inst : instances) {
        for (int iterations : {1, 4}) {
            for (const program* entry : program_table()) {
                SCOPED_TRACE(inst.name() + " " + std::to_string(inst.jobs()) + "x" + std::to_string(inst.machines()) +
                             " " + std::string(entry->name) + " " + std::to_string(iterations));
                std::vector<improvement> told;
                solve_settings settings;
                settings.seed = 101;
                settings.budget.iterations = iterations;
                settings.on_improvement = [&told](const improvement& found) { told.push_back(found); };
                const solve_result result = entry->search(entry->defaults())(inst, settings);
                ASSERT_FALSE(told.empty());
                EXPECT_EQ(told.front().step, 0);
                EXPECT_EQ(told.back().flowtime, result.flowtime);
                EXPECT_EQ(told.back().elapsed_ms, result.time_to_best_ms);
                for (std::size_t k = 1; k < told.size(); ++k) {
                    EXPECT_LT(told[k].flowtime, told[k - 1].flowtime);
                    EXPECT_GT(told[k].step, told[k - 1].step);
                    EXPECT_GE(told[k].elapsed_ms, told[k - 1].elapsed_ms);
                }
                EXPECT_LE(told.back().step, iterations);
            }
        }
    }
}

// A search that records one best and returns another.
solve_result misreporting_search(const instance& inst, const solve_settings& settings) {
    search_clock clock(settings.clock, settings.budget, settings.cancel, settings.on_improvement);
    std::vector<job_t> sequence(static_cast<std::size_t>(inst.jobs()));
    std::iota(sequence.begin(), sequence.end(), job_t{0});
    const flowtime_t flowtime = flowtime_of(inst, sequence);
    clock.record_best(0, flowtime + 1);
    return result_of(clock, std::move(sequence), flowtime);
}

// A resumed run keeps the rows of the replications it keeps, once each and
// whole, drops those of replications cut short or written twice, and leaves
// the rows of other programs as they are.
TEST(TraceTable, AResumedRunKeepsTheWholeRowsOfItsKeptReplications) {
    const scratch_directory scratch;
    const std::string trace = (scratch.path / "trace.csv").string();
    std::vector<replication_record> kept(2);
    kept[0].instance_name = "ta001";
    kept[0].replication = 0;
    kept[0].best_flowtime = 480;
    kept[1].instance_name = "ta001";
    kept[1].replication = 1;
    kept[1].best_flowtime = 490;
    kept[0].parameters = kept[1].parameters = "largest-block=16";
    // In every layout, which the rewrite keeps. Where the rows carry their
    // parameters, the rows of another setting of the program stay as they are.
    for (const trace_layout layout : {trace_layout::current, trace_layout::parameterless, trace_layout::older}) {
        SCOPED_TRACE(trace_header(layout));
        const std::string us = layout == trace_layout::older ? "" : ",1000";
        const std::string mine = us + (layout == trace_layout::current ? ",largest-block=16" : "");
        const std::string header = std::string(trace_header(layout)) + "\n";
        const std::string a0 = "tosken,0,ta001,0,1,0,500" + mine + "\ntosken,0,ta001,0,2,1,480" + mine + "\n";
        const std::string a1_partial = "tosken,0,ta001,1,1,0,510" + mine + "\n";  // its results row never came
        const std::string a1 = "tosken,0,ta001,1,1,0,510" + mine + "\ntosken,0,ta001,1,3,2,490" + mine + "\n";
        const std::string b0 = "tosken,1,ta002,0,1,0,700" + mine + "\n";  // not kept: to be run again
        std::string other = "varnel,0,ta001,0,1,0,499" + mine + "\n";
        if (layout == trace_layout::current) other += "tosken,0,ta001,0,1,0,470" + us + ",largest-block=8\n";
        std::ofstream(trace, std::ios::binary)
            << header << a0 << a1_partial << other << a0 << a1 << b0 << "tosken,1,ta002,1,1,0,7";  // torn
        EXPECT_EQ(keep_trace_of(trace, "tosken", "largest-block=16", kept), "");
        EXPECT_EQ(read_file(trace), header + other + a0 + a1);
        EXPECT_TRUE(std::filesystem::exists(trace + ".before-resume"));
        EXPECT_EQ(trace_layout_of(trace), layout);
    }
    EXPECT_EQ(keep_trace_of((scratch.path / "none.csv").string(), "tosken", "largest-block=16", kept), "");
    EXPECT_FALSE(std::filesystem::exists(scratch.path / "none.csv"));
}

// A rewrite of the trace killed at any point leaves the trace whole: the
// next resume finds the files it left and makes the same trace from them,
// the one there before kept as the backup. Each case is the files a kill
// at one point leaves.
TEST(TraceTable, ARewriteKilledAnywhereLosesNoTrace) {
    const std::string header = std::string(TRACE_HEADER) + "\n";
    const std::string a0 = "tosken,0,ta001,0,1,0,500,1000,b=1\ntosken,0,ta001,0,2,1,480,2000,b=1\n";
    const std::string b0 = "tosken,1,ta002,0,1,0,700,1000,b=1\n";  // cut short: not kept
    const std::string before = header + a0 + b0;
    std::vector<replication_record> kept(1);
    kept[0].instance_name = "ta001";
    kept[0].replication = 0;
    kept[0].best_flowtime = 480;
    kept[0].parameters = "b=1";
    struct left_files {
        const char* killed;
        const char* trace;  // null: no file
        const char* backup;
        const char* fresh;
    };
    const std::string older_backup = header + "tosken,5,ta006,0,1,0,1,1,b=1\n";
    const std::string torn = header + "tosken,0,ta0";
    const std::string rewritten = header + a0;
    const std::vector<left_files> cases = {
        {"before the rewrite began", before.c_str(), older_backup.c_str(), nullptr},
        {"while the fresh file was written", before.c_str(), older_backup.c_str(), torn.c_str()},
        {"once the backup was unlinked", before.c_str(), nullptr, rewritten.c_str()},
        {"once the backup was linked", before.c_str(), before.c_str(), rewritten.c_str()},
        // As resumes renamed the trace away before the fresh file took its name.
        {"between two renames", nullptr, before.c_str(), rewritten.c_str()},
    };
    for (const left_files& left : cases) {
        SCOPED_TRACE(left.killed);
        const scratch_directory scratch;
        const std::string trace = (scratch.path / "trace.csv").string();
        const auto place = [](const std::string& path, const char* text) {
            if (text != nullptr) std::ofstream(path, std::ios::binary) << text;
        };
        place(trace, left.trace);
        place(trace + ".before-resume", left.backup);
        place(trace + ".resuming", left.fresh);
        EXPECT_EQ(keep_trace_of(trace, "tosken", "b=1", kept), "");
        EXPECT_EQ(read_file(trace), rewritten);
        EXPECT_EQ(read_file(trace + ".before-resume"), before);
        // Resumed again, as a resume killed after the rewrite would be.
        EXPECT_EQ(keep_trace_of(trace, "tosken", "b=1", kept), "");
        EXPECT_EQ(read_file(trace), rewritten);
    }
}

TEST(TraceTable, ARunWritesEachReplicationsRowsAndReportsFaults) {
    const scratch_directory scratch;
    const std::string trace = (scratch.path / "trace.csv").string();
    const auto run = [&](const char* sub, const std::string& file, const replication_search& search) {
        return run_program_with("tosken",
                                {"--instances", "0,1", "--replications", "2", "--trace", file, "--output-dir",
                                 (scratch.path / sub).string()},
                                with_clock(search, quarter_second_per_reading()));
    };
    const program_run good = run("good", trace, shuffled_search);
    EXPECT_EQ(good.status, 0) << good.err;
    const std::vector<std::string> lines = lines_of(read_file(trace));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], TRACE_HEADER);
    // shuffled_search records its one value 1 to 3 times, 250 ms apart.
    std::map<std::pair<std::string, std::string>, int> rows_per_replication;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = fields_of(lines[i]);
        ASSERT_EQ(fields.size(), 9u) << lines[i];
        EXPECT_EQ(fields[0], "tosken");
        EXPECT_EQ(fields[8], "greedy-weight=0.55;temperature-factor=0.2;largest-block=16;trial-fraction=0.3");
        EXPECT_EQ(fields[2], fields[1] == "0" ? "ta001" : "ta002");
        const int k = rows_per_replication[{fields[1], fields[3]}]++;
        EXPECT_EQ(fields[4], std::to_string(250 * (k + 1)));
        EXPECT_EQ(fields[5], std::to_string(k));
        EXPECT_EQ(fields[7], std::to_string(250000 * (k + 1)));
    }
    EXPECT_EQ(rows_per_replication.size(), 4u);

    // A trace whose writes fail, and a search whose result is not its last
    // report: both reported, the run finished, exit status 1.
    if (std::filesystem::exists("/dev/full")) {
        const program_run unwritable = run("unwritable", "/dev/full", shuffled_search);
        EXPECT_EQ(unwritable.status, 1);
        EXPECT_EQ(unwritable.err, "tosken: cannot write /dev/full: No space left on device\n");
        EXPECT_EQ(std::count(unwritable.out.begin(), unwritable.out.end(), '\n'), 4);
    }
    const program_run misreported = run("misreported", (scratch.path / "other.csv").string(), misreporting_search);
    EXPECT_EQ(misreported.status, 1);
    const flowtime_t identity = flowtime_of(instance::benchmark(0), [] {
        std::vector<job_t> sequence(20);
        std::iota(sequence.begin(), sequence.end(), job_t{0});
        return sequence;
    }());
    EXPECT_NE(misreported.err.find("tosken: instance ta001 replication 0: the search returned flowtime " +
                                   std::to_string(identity) + " but last reported " + std::to_string(identity + 1) +
                                   "; its trace ends there\n"),
              std::string::npos)
        << misreported.err;
    EXPECT_EQ(std::count(misreported.out.begin(), misreported.out.end(), '\n'), 4);
}

// A trace begun in an older layout is continued in it by a run: its header
// stays, and every row the run appends has the layout's fields.
TEST(TraceTable, ARunContinuesATraceInItsLayout) {
    for (const trace_layout layout : {trace_layout::parameterless, trace_layout::older}) {
        SCOPED_TRACE(trace_header(layout));
        const scratch_directory scratch;
        const std::string trace = (scratch.path / "trace.csv").string();
        std::ofstream(trace, std::ios::binary) << trace_header(layout) << "\n";
        const program_run run = run_program_with("tosken",
                                                 {"--instances", "0", "--replications", "2", "--trace", trace,
                                                  "--output-dir", (scratch.path / "out").string()},
                                                 with_clock(shuffled_search, quarter_second_per_reading()));
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> lines = lines_of(read_file(trace));
        ASSERT_GT(lines.size(), 2u);
        EXPECT_EQ(lines[0], trace_header(layout));
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_EQ(fields_of(lines[i]).size(), layout == trace_layout::older ? 7u : 8u) << lines[i];
        EXPECT_EQ(trace_layout_of(trace), layout);
    }
}

// With an iteration budget a replication's rows are fixed but for their
// times, whichever worker runs it; only their order in the file depends on
// which replication ends first. Each replication's last row is its result.
class TracedPrograms : public ::testing::TestWithParam<std::string> {};

TEST_P(TracedPrograms, RowsButTheirTimesDoNotDependOnTheWorkers) {
    const std::string program = GetParam();
    using row = std::tuple<std::string, std::string, std::string, std::string, std::string>;  // all but the times
    std::multiset<row> sets[2];
    std::map<std::pair<std::string, std::string>, std::string> results[2];  // (instance, replication): flowtime
    std::map<std::pair<std::string, std::string>, std::string> last_rows[2];
    const char* jobs[] = {"1", "3"};
    for (int k = 0; k < 2; ++k) {
        const scratch_directory out;
        const std::string trace = (out.path / "trace.csv").string();
        const std::string rows = (out.path / "rows.csv").string();
        ASSERT_EQ(run_program_binary(program,
                                     "--instances 0,1,30 --replications 3 --iterations 4 --jobs " +
                                         std::string(jobs[k]) + " --trace \"" + trace + "\" --results \"" + rows + "\"",
                                     out.path),
                  0)
            << out.read("stderr.txt");
        const std::vector<std::string> lines = lines_of(read_file(trace));
        ASSERT_GT(lines.size(), 9u);
        EXPECT_EQ(lines[0], TRACE_HEADER);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> f = fields_of(lines[i]);
            ASSERT_EQ(f.size(), 9u);
            sets[k].insert({f[0], f[1], f[2], f[3], f[5] + "," + f[6]});
            last_rows[k][{f[1], f[3]}] = f[6];
        }
        const std::vector<std::string> result_lines = lines_of(read_file(rows));
        for (std::size_t i = 1; i < result_lines.size(); ++i) {
            const std::vector<std::string> f = fields_of(result_lines[i]);
            results[k][{f[1], f[3]}] = f[11];
            EXPECT_EQ(f[10], "4");  // the steps: the iteration budget
        }
        EXPECT_EQ(results[k].size(), 9u);
        EXPECT_EQ(last_rows[k], results[k]);
    }
    EXPECT_EQ(sets[0], sets[1]);
    EXPECT_EQ(results[0], results[1]);
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, TracedPrograms, ::testing::ValuesIn(table_program_names()));

}  // namespace
}  // namespace fsb

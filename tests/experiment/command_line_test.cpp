#include "experiment/command_line.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <new>
#include <numeric>

#include "entry/program_entry.hpp"
#include "instances/instance.hpp"
#include "search/solve.hpp"
#include "support/program_runner.hpp"
#include "support/scratch_directory.hpp"
#include "support/test_replication_searches.hpp"

namespace fsb {
namespace {

using testing_support::flowtime_of;
using testing_support::program_run;
using testing_support::run_program_with;
using testing_support::scratch_directory;
using testing_support::table_program;

// Builds the argc and argv pair that main would receive. The pointers lead into the strings held
// in words, so the object must outlive the parse, and a copy would still point into the strings of
// the list it was copied from.
struct argument_list {
    std::vector<std::string> words;
    std::vector<char*> pointers;
    explicit argument_list(std::vector<std::string> given) : words(std::move(given)) {
        // The program name takes slot 0, as in a real argv, so a test lists its options only. It
        // goes in before any pointer is taken, because inserting moves the strings and would leave
        // earlier pointers dangling.
        words.insert(words.begin(), "tosken");
        for (std::string& word : words) pointers.push_back(word.data());
        // By the convention for argv the element after the last argument is null. count() is taken
        // from words, so this entry is not counted: no options at all gives a count of 1 and two
        // pointers.
        pointers.push_back(nullptr);
    }
    int count() const { return static_cast<int>(words.size()); }
    char** values() { return pointers.data(); }
};

// Runs the entry with a search that returns the identity claiming flowtime
// 0 (wrong on purpose: every check fails), counting the searches run and
// keeping the settings the last one was given.
class CommandLine : public ::testing::Test {
protected:
    // Puts the given words behind the program name and returns the exit status with both output
    // streams. The count starts again at zero on each call, so a test may run several command
    // lines and check each one alone, while last_settings keeps its old value if the new run
    // starts no search.
    program_run run(std::vector<std::string> words) {
        searches_run = 0;
        return run_program_with("tosken", std::move(words),
                                [this](const instance& inst, const solve_settings& settings) {
                                    ++searches_run;
                                    {
                                        // Searches may run on several threads at once, and
                                        // assigning a whole settings struct is not atomic. With
                                        // more than one job, "last" means the last to take this
                                        // lock, which need not be the highest replication.
                                        const std::lock_guard<std::mutex> lock(settings_mutex);
                                        last_settings = settings;
                                    }
                                    solve_result result;
                                    // The sequence is 0, 1, ..., jobs - 1, a valid permutation for
                                    // an instance of any size, so it is the claimed flowtime that
                                    // makes the check fail and not the sequence.
                                    result.sequence.resize(static_cast<std::size_t>(inst.jobs()));
                                    std::iota(result.sequence.begin(), result.sequence.end(), job_t{0});
                                    result.flowtime = 0;
                                    return result;
                                });
    }
    // Atomic because the search may be called from several worker threads; a plain int could lose
    // increments.
    std::atomic<int> searches_run{0};
    // Guards last_settings while searches run. The tests read that member without the lock, which
    // holds only because run() has returned by then.
    std::mutex settings_mutex;
    solve_settings last_settings;
};

TEST_F(CommandLine, DefaultsAreTheFixedExperiment) {
    argument_list arguments({});
    // The struct is left as constructed, so the values below are those an empty command line gives
    // after parsing.
    experiment_options options;
    const command_line_outcome outcome =
        parse_command_line(arguments.count(), arguments.values(), table_program("tosken"), options);
    EXPECT_TRUE(outcome.run);
    // No --instances means the whole set: each flag is on, not just the first few.
    for (bool selected : options.instance_selected) EXPECT_TRUE(selected);
    EXPECT_EQ(options.replications, 5);
    EXPECT_EQ(options.time_factor, 100.0);
    EXPECT_EQ(options.iterations, 0);
    EXPECT_EQ(options.output_dir, ".");
}

TEST_F(CommandLine, OptionsFillTheStruct) {
    // Covers both spellings of an instance in one list. The range 3-4 includes both ends, and the
    // number in a name is one above the id, so tb141 selects id 140.
    argument_list arguments({"--instances", "3-4,tb141", "--replications", "20", "--time-factor", "0.5", "--iterations",
                             "7", "--output-dir", "some/where", "--jobs", "3", "--threads", "4", "--results", "r.csv",
                             "--progress"});
    experiment_options options;
    ASSERT_TRUE(parse_command_line(arguments.count(), arguments.values(), table_program("tosken"), options).run);
    // Collecting the selected ids in rising order compares the whole selection at once, so an
    // instance switched on by mistake fails the test as surely as one left out.
    std::vector<int> ids;
    for (int id = 0; id < INSTANCE_COUNT; ++id)
        if (options.instance_selected[id]) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int>{3, 4, 140}));
    EXPECT_EQ(options.replications, 20);
    EXPECT_EQ(options.time_factor, 0.5);
    EXPECT_EQ(options.iterations, 7);
    EXPECT_EQ(options.output_dir, "some/where");
    EXPECT_EQ(options.jobs, 3);
    EXPECT_EQ(options.threads, 4);
    EXPECT_EQ(options.results_file, "r.csv");
    EXPECT_TRUE(options.progress);
    EXPECT_EQ(options.program_name, "tosken");

    // The list of --summarize takes several values and ends at the next option, so "merged"
    // belongs to --output-dir. The struct is the one filled above, so output_dir must change from
    // "some/where" to "merged".
    argument_list summary({"--summarize", "a.csv", "b.csv", "--output-dir", "merged"});
    ASSERT_TRUE(parse_command_line(summary.count(), summary.values(), table_program("tosken"), options).run);
    EXPECT_EQ(options.summarize_files, (std::vector<std::string>{"a.csv", "b.csv"}));
    EXPECT_EQ(options.output_dir, "merged");
}

TEST_F(CommandLine, CountsAreReadInDecimal) {
    // Zero-padded counts keep their decimal value; CLI11 alone reads them in
    // octal, so "010" would give 8.
    argument_list arguments({"--replications", "010", "--iterations", "0100", "--jobs", "+02"});
    experiment_options options;
    ASSERT_TRUE(parse_command_line(arguments.count(), arguments.values(), table_program("tosken"), options).run);
    EXPECT_EQ(options.replications, 10);
    EXPECT_EQ(options.iterations, 100);
    EXPECT_EQ(options.jobs, 2);
}

TEST_F(CommandLine, HelpAndVersionGoToStandardOutput) {
    // Asking for help is a success, so the text belongs on standard output and standard error
    // stays empty; a script can then pipe it.
    const program_run help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    for (const char* option : {"--instances", "--replications", "--time-factor", "--iterations", "--output-dir",
                               "--jobs", "--threads", "--results", "--summarize", "--progress"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    const program_run version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // FSB_VERSION is a macro that expands to a string literal, so the compiler joins the three
    // pieces into one. The comparison is exact, and extra text on the version line would fail it.
    EXPECT_EQ(version.out, "tosken " FSB_VERSION "\n");
    EXPECT_EQ(searches_run, 0);
}

// Each case must be refused in the same way: status 2, nothing on standard output, one line on
// standard error that starts with the program name, no search run and no output directory made.
TEST_F(CommandLine, BadArgumentsExitTwoWithOneLineAndTouchNothing) {
    scratch_directory scratch;
    // Handed to each case as its output directory but never created here, so its existence after a
    // run would show that the program touched the disk before it had finished checking.
    const std::string target = (scratch.path / "out").string();
    // The link leads to linked.csv, which this test does not create. The two names therefore
    // cannot be matched by comparing existing files; the link itself has to be followed to see
    // that both lead to one place.
    std::filesystem::create_symlink(scratch.path / "linked.csv", scratch.path / "link.csv");  // to no file yet
    // A hard link needs an existing file, so an empty one is written first. Its second name has a
    // different path and is no symbolic link, so comparing resolved paths would not reveal the
    // pair.
    std::ofstream(scratch.path / "named.csv") << "";
    std::filesystem::create_hard_link(scratch.path / "named.csv", scratch.path / "second.csv");
    struct bad_case {
        std::vector<std::string> words;
        const char* names;  // the message names the problem
    };
    // Many cases sit right at a limit. Seeds from 4294967292 for 5 replications would end at
    // 4294967296, which is 2^32 and one too many. A time factor of 3153600 gives 500 x 20 x
    // 3153600 = 31536000000 ms, exactly 365 days, for the largest instance; instance 0 reaches the
    // same figure with 20 x 5 x 315360000. For --largest-block, 3e9 is a whole number but lies
    // above 2147483647.
    const bad_case cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"extra"}, "extra"},
        {{"--replications"}, "--replications"},
        {{"--replications", "0"}, "--replications"},
        {{"--replications", "21"}, "--replications"},
        {{"--replications", "two"}, "--replications"},
        {{"--time-factor", "0"}, "--time-factor"},
        {{"--time-factor", "-3"}, "--time-factor"},
        {{"--time-factor", "nan"}, "--time-factor"},
        {{"--iterations", "0"}, "--iterations"},
        {{"--iterations", "-1"}, "--iterations"},
        {{"--iterations", "99999999999"}, "--iterations"},
        {{"--iterations", "0x10"}, "decimal"},
        {{"--replications", "1e1"}, "decimal"},
        {{"--jobs", "2.0"}, "decimal"},
        {{"--instances", "150"}, "'150'"},
        {{"--instances", "-5"}, "'-5'"},
        {{"--instances", "3,x"}, "'x'"},
        {{"--instances", ""}, "empty"},
        {{"--output-dir", ""}, "--output-dir"},
        {{"--jobs", "0"}, "--jobs"},
        {{"--jobs", "-2"}, "--jobs"},
        {{"--threads", "0"}, "--threads"},
        {{"--threads", "257"}, "--threads"},
        {{"--threads", "1.5"}, "decimal"},
        {{"--summarize", "rows.csv", "--threads", "2"}, "--threads"},
        {{"--summarize"}, "--summarize"},
        {{"--summarize", "rows.csv", "--jobs", "2"}, "--jobs"},
        {{"--summarize", "rows.csv", "--iterations", "2"}, "--iterations"},
        {{"--clock", "sundial"}, "--clock"},
        {{"--summarize", "rows.csv", "--clock", "cpu"}, "--clock"},
        {{"--summarize", "--progress", "rows.csv"}, "--summarize: --progress is an option, not a results file"},
        // Budgets of a year or more, or none at all, for the largest
        // instance run (500 x 20, or 20 x 5 for instance 0).
        {{"--results", ""}, "--results: the file name is empty"},
        // The results file, checked before anything runs.
        {{"--results", scratch.path.string()}, "cannot append to it: Is a directory"},
        {{"--results", (scratch.path / "missing" / "rows.csv").string()}, "No such file or directory"},
        // The program's parameters, each against its range.
        {{"--greedy-weight", "1.5"}, "--greedy-weight must be in [0, 1], not 1.5"},
        {{"--greedy-weight", "-0.1"}, "--greedy-weight must be in [0, 1]"},
        {{"--greedy-weight", "nan"}, "--greedy-weight must be a number, not nan"},
        // One number syntax: decimal, nothing around it.
        {{"--greedy-weight", "0x1p-1"}, "--greedy-weight must be a number, not 0x1p-1"},
        {{"--greedy-weight", " 0.5"}, "--greedy-weight must be a number, not  0.5"},
        {{"--greedy-weight", "0.5 "}, "--greedy-weight must be a number"},
        {{"--greedy-weight", "inf"}, "--greedy-weight must be a number, not inf"},
        {{"--greedy-weight", "."}, "--greedy-weight must be a number, not ."},
        {{"--greedy-weight", "1e"}, "--greedy-weight must be a number, not 1e"},
        {{"--greedy-weight", "1e999"}, "--greedy-weight must be a number, not 1e999"},
        {{"--largest-block", "0x10"}, "--largest-block must be a number, not 0x10"},
        {{"--time-factor", "0x10"}, "--time-factor must be a finite number > 0, not 0x10"},
        {{"--time-factor", " 2"}, "--time-factor must be a finite number > 0"},
        {{"--temperature-factor", "-1"}, "--temperature-factor"},
        {{"--largest-block", "0"}, "--largest-block must be >= 1, not 0"},
        {{"--largest-block", "2.5"}, "--largest-block must be a whole number >= 1 up to 2147483647, not 2.5"},
        {{"--largest-block", "3e9"}, "--largest-block must be a whole number"},
        {{"--trial-fraction", "0"}, "--trial-fraction must be in (0, 1], not 0"},
        {{"--trial-fraction", "1.01"}, "--trial-fraction"},
        {{"--population", "6"}, "--population"},  // varnel's, not tosken's
        {{"--summarize", "rows.csv", "--largest-block", "3"}, "--largest-block"},
        {{"--first-seed", "-1"}, "--first-seed"},
        {{"--first-seed", "4294967296"}, "--first-seed"},
        {{"--first-seed", "4294967292", "--replications", "5"},
         "--first-seed: the seeds S to S + R - 1 must stay below 2^32"},
        {{"--summarize", "rows.csv", "--first-seed", "3"}, "--first-seed"},
        // Every output a file of its own, each checked before anything runs.
        {{"--results", (scratch.path / "x.csv").string(), "--trace", (scratch.path / "x.csv").string()},
         "--results and --trace name the same file"},
        {{"--results", (scratch.path / "out" / ".." / "out2" / ".." / "t.csv").string(), "--trace",
          (scratch.path / "t.csv").string()},
         "--results and --trace name the same file"},
        // Spelt apart, linked, or a second name of the file.
        {{"--results", "spelt.csv", "--trace", "./spelt.csv"}, "--results and --trace name the same file"},
        {{"--results", (scratch.path / "linked.csv").string(), "--trace", (scratch.path / "link.csv").string()},
         "--results and --trace name the same file"},
        {{"--results", (scratch.path / "named.csv").string(), "--trace", (scratch.path / "second.csv").string()},
         "--results and --trace name the same file"},
        {{"--trace", (scratch.path / "missing" / "t.csv").string()},
         "/t.csv: cannot append to it: No such file or directory"},
        {{"--trace", scratch.path.string()}, "cannot append to it: Is a directory"},
        // A count of shares past the limit, planned in no memory.
        {{"--share", "1/2147483647", "--dry-run"}, "--share: K is at most 100000"},
        {{"--share", "100001/100001", "--results", (scratch.path / "s.csv").string()}, "--share: K is at most 100000"},
        {{"--time-factor", "1e308"}, "--time-factor"},
        {{"--time-factor", "3153600"}, "--time-factor"},
        {{"--instances", "0", "--time-factor", "315360000"}, "--time-factor"},
        // What was meant, named: the nearest option, whose parameter it is,
        // a range as a range.
        {{"--instance", "0"}, "tosken: unknown option --instance; did you mean --instances?\n"},
        {{"--jbos", "2"}, "tosken: unknown option --jbos; did you mean --jobs?\n"},
        {{"--largest-blok=3"}, "tosken: unknown option --largest-blok; did you mean --largest-block?\n"},
        // Named before the requirement it breaks.
        {{"--resume", "--result", "r.csv"}, "tosken: unknown option --result; did you mean --results?\n"},
        {{"--colour", "red"}, "tosken: unknown option --colour (see --help)\n"},
        {{"--population", "4"},
         "tosken: --population is a parameter of varnel; tosken's parameters are --greedy-weight, "
         "--temperature-factor, --largest-block, --trial-fraction\n"},
        {{"--destruction-size", "4"}, "tosken: --destruction-size is a parameter of ig; tosken's parameters are"},
        {{"--replications", "21"}, "tosken: --replications must be from 1 to 20, not 21\n"},
        {{"--first-seed", "-1"}, "tosken: --first-seed must be from 0 to 4294967295, not -1\n"},
        {{"--jobs", "0"}, "tosken: --jobs must be from 1 to 2147483647, not 0\n"},
        {{"--time-factor", "0"}, "tosken: --time-factor must be > 0, not 0\n"},
        {{"--time-factor", "inf"}, "tosken: --time-factor must be a finite number > 0, not inf\n"},
        {{"--clock", "sundial"}, "tosken: --clock must be wall or cpu, not sundial\n"},
        {{"--instances", "ta121"},
         "tosken: --instances: 'ta121' is not an instance id (0-149), name (ta001 to tb150) or range\n"},
    };
    for (const bad_case& c : cases) {
        std::vector<std::string> words = c.words;
        // The output directory goes in front, so the words under test stay last. A case such as a
        // lone "--replications" then really ends without its value instead of taking the next word
        // for it.
        words.insert(words.begin(), {"--output-dir", target});
        // Names the running case by its last word in each failure message, since the cases share
        // the same checks.
        SCOPED_TRACE(words.back());
        const program_run result = run(words);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        ASSERT_FALSE(result.err.empty());
        // The first newline must also be the last character, which proves in one comparison that
        // the message is a single, terminated line.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        EXPECT_EQ(result.err.rfind("tosken: ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.names), std::string::npos) << result.err;
        EXPECT_EQ(searches_run, 0);
        EXPECT_FALSE(std::filesystem::exists(target));
    }
}

// An output directory that cannot take the files is a bad argument, found
// before anything runs; one that also holds the instance files is run
// again and again without its result files read as instances.
TEST_F(CommandLine, TheOutputDirectoryIsCheckedAndNeverReadAsInstances) {
    scratch_directory scratch;
    std::ofstream(scratch.path / "plain") << "not a directory\n";
    // The first path is a plain file, the second lies below that file and so cannot be created
    // either. Both must be reported under the path the user gave.
    for (const std::filesystem::path& bad : {scratch.path / "plain", scratch.path / "plain" / "below"}) {
        const program_run refused = run({"--instances", "0", "--output-dir", bad.string()});
        EXPECT_EQ(refused.status, 2) << bad;
        EXPECT_EQ(refused.err.rfind("tosken: --output-dir " + bad.string() + ": ", 0), 0u) << refused.err;
        EXPECT_EQ(searches_run, 0);
    }
    // The directory itself is usable here; the clash is with sta_prd.txt, one of the names the
    // program writes inside it. A trace sent to the same path would share a file with that
    // statistic.
    const program_run clash = run({"--instances", "0", "--output-dir", scratch.path.string(), "--trace",
                                   (scratch.path / "sta_prd.txt").string()});
    EXPECT_EQ(clash.status, 2);
    EXPECT_NE(clash.err.find("--trace and --output-dir name the same file"), std::string::npos) << clash.err;
    // One directory serves as both the source of instances and the place for outputs. Only a.txt
    // is an instance, so whatever a run adds has to be left out when the next run lists the
    // directory.
    const std::filesystem::path shop = scratch.path / "shop";
    std::filesystem::create_directory(shop);
    std::ofstream(shop / "a.txt") << "3 2\n1 2 3\n4 5 6\n";
    // Nor is anything a run leaves beside its outputs: the backups and
    // temporaries of a resume, and the lock files of this run or another.
    for (int round = 0; round < 3; ++round) {
        const program_run again =
            run({"--instance-file", shop.string(), "--output-dir", shop.string(), "--resume", "--results",
                 (shop / "rows.csv").string(), "--trace", (shop / "t.csv").string(), "--iterations", "1"});
        // This search reports no best, which fails its trace (status 1); a
        // file read as an instance would be a bad argument (status 2).
        EXPECT_NE(again.status, 2) << again.err;
        // An instance file that cannot be read would be expected to show up as its name followed
        // by a colon. Looking for the ending alone covers the result files without listing them.
        EXPECT_EQ(again.err.find(".txt:"), std::string::npos) << again.err;  // no result file read as an instance
        EXPECT_EQ(again.err.find(".csv."), std::string::npos) << again.err;
    }
    // Proves that the rounds above did leave a backup in the directory, without which they would
    // not have tested that it is skipped.
    EXPECT_TRUE(std::filesystem::exists(shop / "t.csv.before-resume"));
    // Puts a leftover temporary in place by hand, as the completed rounds need not leave one
    // behind.
    std::ofstream(shop / "t.csv.resuming") << "left by a run that was killed\n";
    // This run asks for no trace, so the search's missing best cannot fail it and the status can
    // be held to exactly 0, a stricter test than in the rounds.
    const program_run other = run({"--instance-file", shop.string(), "--output-dir", shop.string(), "--results",
                                   (shop / "other.csv").string(), "--iterations", "1"});
    EXPECT_EQ(other.status, 0) << other.err;
}

TEST_F(CommandLine, RunWritesIntoTheOutputDirectoryItCreates) {
    scratch_directory scratch;
    // Neither "a" nor "b" exists yet, so the program has to create the parent directories as well
    // as the last one.
    const std::string target = (scratch.path / "a" / "b").string();
    const program_run result = run({"--instances", "0", "--replications", "2", "--output-dir", target});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(searches_run, 2);
    // Each console line begins with its newline instead of ending with it, so two newlines are two
    // results.
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 2);
    for (const char* name : {"Permutation.txt", "error.txt"})
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(target) / name)) << name;
    // Every check failed, so no replication counts in a statistic.
    for (const char* name : {"Deviation.txt", "sta_prd.txt"})
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(target) / name)) << name;
    // Without --iterations the limit stays 0 and only time bounds the search: 20 jobs x 5 machines
    // x the default factor 100 = 10000 ms. The seed is the first seed plus the replication number,
    // so the second replication gets 100 + 1 = 101.
    EXPECT_EQ(last_settings.budget.iterations, 0);
    EXPECT_EQ(last_settings.budget.time_limit_ms, 10000.0);
    EXPECT_EQ(last_settings.seed, 101u);
    EXPECT_EQ(last_settings.form, evaluation_form::fast);
}

TEST_F(CommandLine, UnwritableFilesLetTheRunFinishAndExitOne) {
    scratch_directory scratch;
    // A directory standing under the name of an output file makes opening it for writing fail
    // whatever rights the user has, while the output directory itself passes its check.
    std::filesystem::create_directory(scratch.path / "error.txt");
    std::filesystem::create_directory(scratch.path / "Permutation.txt");
    const program_run result =
        run({"--instances", "0-1", "--replications", "3", "--output-dir", scratch.path.string()});
    EXPECT_EQ(result.status, 1);
    // Two instances times three replications: the files that cannot be written must not cut the
    // experiment short.
    EXPECT_EQ(searches_run, 6);
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 6);  // the console carries every result
    // One line for each blocked file, in this order. Deviation.txt and sta_prd.txt are not blocked
    // and must add no message.
    EXPECT_EQ(result.err, "tosken: cannot write " + (scratch.path / "error.txt").string() + ": Is a directory\n" +
                              "tosken: cannot write " + (scratch.path / "Permutation.txt").string() +
                              ": Is a directory\n");
}

TEST_F(CommandLine, LongButFiniteBudgetsAndTheClockReachTheSearchSettings) {
    scratch_directory scratch;
    using tick_function = std::uint64_t (*)();
    // Under a year for instance 0 (20 x 5 x 3153600 ms), not for the
    // largest instances.
    program_run result = run({"--instances", "0", "--replications", "1", "--iterations", "1", "--time-factor",
                              "3153600", "--output-dir", scratch.path.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    // 20 x 5 x 3153600 = 315360000 ms, under four days. The same factor is refused when the
    // largest instances are selected, so the limit depends on the selection and not on the factor
    // alone.
    EXPECT_EQ(last_settings.budget.time_limit_ms, 315360000.0);
    // target() gives null unless the stored callable has exactly the type asked for, so the alias
    // above must match the clock functions' signature. The assertion stops the test before the
    // next line would dereference null.
    ASSERT_NE(last_settings.clock.target<tick_function>(), nullptr);
    EXPECT_EQ(*last_settings.clock.target<tick_function>(), &steady_milliseconds);
    // The first run gave no --clock and got the steady clock; this one must replace it with the
    // clock that counts the thread's own processor time.
    result = run({"--instances", "0", "--replications", "1", "--clock", "cpu", "--output-dir", scratch.path.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    ASSERT_NE(last_settings.clock.target<tick_function>(), nullptr);
    EXPECT_EQ(*last_settings.clock.target<tick_function>(), &thread_cpu_milliseconds);
}

TEST_F(CommandLine, ParametersAndTheFirstSeedFillTheStruct) {
    experiment_options options;
    argument_list defaults({});
    ASSERT_TRUE(parse_command_line(defaults.count(), defaults.values(), table_program("tosken"), options).run);
    EXPECT_EQ(options.first_seed, 100u);
    // The values stand in the same order as the names in the text below, so a swapped pair would
    // show in either check.
    EXPECT_EQ(options.parameters, (parameter_values{0.55, 0.2, 16, 0.3}));
    EXPECT_EQ(options.parameters_text, "greedy-weight=0.55;temperature-factor=0.2;largest-block=16;trial-fraction=0.3");
    EXPECT_EQ(options.default_parameters_text, options.parameters_text);
    // The edges of every range are inside it.
    argument_list given({"--greedy-weight", "1", "--temperature-factor", "0", "--largest-block", "1",
                         "--trial-fraction", "1", "--first-seed", "4294967291"});
    // Parsed into the struct that already holds the defaults, so each value has to be overwritten.
    // With the 5 replications of the default, the seeds end at 4294967291 + 4 = 4294967295, the
    // last one below 2^32.
    ASSERT_TRUE(parse_command_line(given.count(), given.values(), table_program("tosken"), options).run);
    EXPECT_EQ(options.first_seed, 4294967291u);
    EXPECT_EQ(options.parameters, (parameter_values{1, 0, 1, 1}));
    EXPECT_EQ(options.parameters_text, "greedy-weight=1;temperature-factor=0;largest-block=1;trial-fraction=1");
    // The text of the defaults must keep describing the defaults after other values are given,
    // otherwise the two could not be compared to see what was changed.
    EXPECT_NE(options.default_parameters_text, options.parameters_text);
    // Decimal scientific notation is decimal; a zero of either sign is
    // recorded as 0.
    argument_list scientific({"--greedy-weight", "-0", "--temperature-factor", "-0.0e3", "--largest-block", "1.6e1",
                              "--trial-fraction", "+.25"});
    // The text is written from the parsed numbers, not copied from the words: 1.6e1 becomes 16 and
    // +.25 becomes 0.25. Exponents are fine for parameters, even for the whole-number
    // --largest-block, while a count such as --replications refuses 1e1.
    ASSERT_TRUE(parse_command_line(scientific.count(), scientific.values(), table_program("tosken"), options).run);
    EXPECT_EQ(options.parameters_text, "greedy-weight=0;temperature-factor=0;largest-block=16;trial-fraction=0.25");
}

// A search that cannot run as its parameters ask (a population larger than
// memory): one line, the run stops and fails, and nothing says it was
// interrupted.
TEST_F(CommandLine, ASearchThatCannotRunStopsTheRunAndFailsIt) {
    scratch_directory scratch;
    // Counted here because this test brings its own search and does not go through the fixture's
    // run(). It is atomic since the entry may call the search from another thread.
    std::atomic<int> started{0};
    const program_run result =
        run_program_with("tosken", {"--instances", "0-1", "--replications", "2", "--output-dir", scratch.path.string()},
                         [&started](const instance&, const solve_settings&) -> solve_result {
                             ++started;
                             throw std::bad_alloc();
                         });
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "tosken: ta001 replication 0: the search cannot run: the memory its parameters ask for is "
              "not to be had; the run stops\n");
    // Two instances with two replications would make four searches; a count of 1 shows that the
    // first failure ended the run and the rest were not attempted.
    EXPECT_EQ(started, 1);
}

// A result that fails its check (here a flowtime below its sequence's) is
// never an instance's best while another replication passed: the files say
// what the report says.
TEST_F(CommandLine, AFailedResultIsNeverTheBest) {
    scratch_directory scratch;
    flowtime_t true_value = 0;
    // The search returns the same sequence each time, so replications 0 and 2 pass with equal
    // flowtimes. Replication 1, with seed 100 + 1 = 101, claims 1, which would win any comparison
    // for the lowest if failed results took part.
    const program_run result = run_program_with(
        "tosken", {"--instances", "0", "--replications", "3", "--output-dir", scratch.path.string()},
        [&true_value](const instance& inst, const solve_settings& settings) {
            solve_result found;
            found.sequence.resize(static_cast<std::size_t>(inst.jobs()));
            std::iota(found.sequence.begin(), found.sequence.end(), job_t{0});
            true_value = flowtime_of(inst, found.sequence);
            found.flowtime = settings.seed == 101 ? 1 : true_value;  // replication 1 claims what it did not find
            return found;
        });
    ASSERT_EQ(result.status, 0) << result.err;
    char expected[32];
    // Rebuilds the start of the line for 20 jobs and 5 machines with the flowtime right-aligned in
    // 8 places. A best of 1 would print seven spaces and a 1 there, and the prefix would not
    // match.
    std::snprintf(expected, sizeof expected, "\n%3d,%2d,%8d,\t", 20, 5, true_value);
    const std::string permutation = scratch.read("Permutation.txt");
    EXPECT_EQ(permutation.rfind(expected, 0), 0u) << permutation;
    // The failed claim is not lost: error.txt records the 1, padded to the same width of 8, which
    // is why seven spaces are searched for.
    EXPECT_NE(scratch.read("error.txt").find(",       1"), std::string::npos) << scratch.read("error.txt");
}

// A flowtime or deviation wider than its console field gets a space before
// it; everything that fits keeps the field's width.
TEST_F(CommandLine, AValueWiderThanItsFieldKeepsASpaceBeforeIt) {
    scratch_directory scratch;
    const program_run result =
        run_program_with("tosken", {"--instances", "0", "--replications", "1", "--output-dir", scratch.path.string()},
                         [](const instance& inst, const solve_settings&) {
                             solve_result found;
                             found.sequence.resize(static_cast<std::size_t>(inst.jobs()));
                             std::iota(found.sequence.begin(), found.sequence.end(), job_t{0});
                             found.flowtime = 1000000000;  // claimed, so the check fails: only the line matters here
                             return found;
                         });
    ASSERT_EQ(result.status, 0) << result.err;
    // The zeros show the normal width of 8. The claimed flowtime has ten digits and fills more
    // than the field, so without the added space it would touch the comma before it; the deviation
    // after it is too wide as well.
    EXPECT_EQ(result.out, "\n 20, 5,       0,       0, 1000000000, 6687521.213");
}

TEST_F(CommandLine, TheFirstSeedSeedsTheReplications) {
    scratch_directory scratch;
    ASSERT_EQ(run({"--instances", "0", "--replications", "3", "--first-seed", "4294967293", "--iterations", "1",
                   "--output-dir", scratch.path.string()})
                  .status,
              0);
    // The third replication gets 4294967293 + 2 = 4294967295, the largest 32-bit value. The sum
    // must reach the search without wrapping to a small seed.
    EXPECT_EQ(last_settings.seed, 4294967295u);
}

TEST_F(CommandLine, IterationsAndTheFormReachTheSearchSettings) {
    scratch_directory scratch;
    // Both limits are given together, and both must arrive: 42 iterations as typed and 20 x 5 x 2
    // = 200 ms from the time factor. Neither one cancels the other.
    const program_run result = run({"--instances", "0", "--replications", "1", "--iterations", "42",
                                    "--plain-evaluation", "--time-factor", "2", "--output-dir", scratch.path.string()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(last_settings.budget.iterations, 42);
    EXPECT_EQ(last_settings.budget.time_limit_ms, 200.0);
    // The only replication is number 0, so it runs with the default first seed itself.
    EXPECT_EQ(last_settings.seed, 100u);
    EXPECT_EQ(last_settings.form, evaluation_form::plain);
}

}  // namespace
}  // namespace fsb

// The fsb tool end to end, each command a process of its own: exported
// instances read back as the compiled-in ones, flowtimes and schedules as
// the programs and the library compute them, the best row of a results
// file, and bad input refused in one line before anything is written.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "evaluation/operation_schedule.hpp"
#include "instances/instance.hpp"
#include "instances/instance_file.hpp"
#include "programs/program_table.hpp"
#include "results/results_table.hpp"
#include "support/program_binary.hpp"
#include "support/program_table_names.hpp"
#include "support/scratch_directory.hpp"
#include "tool/parameters_command.hpp"

namespace fsb {
namespace {

using testing_support::program_path;
using testing_support::read_file;
using testing_support::scratch_directory;
using testing_support::table_program_names;

// Result of one command run by run_fsb: the exit status beside the full text of standard output
// and standard error. Keeping the streams apart lets a test demand that one is empty while it
// compares the other word for word.
struct fsb_run {
    // Holds -1 when the process did not exit by itself, for instance when a signal ended it. Exit
    // statuses run from 0 to 255, so -1 cannot pass for one and a crash fails a comparison with 0,
    // 1 or 2.
    int status;
    std::string out;
    std::string err;
};

// Makes one shell word of any text. Inside single quotes the shell interprets nothing, so only a
// quote itself needs work: it closes the string, adds an escaped quote and opens the string again,
// so that it's becomes 'it'\''s'. An empty word becomes '', which still reaches the program as an
// argument; the no_jobs case needs that for its empty --permutation.
std::string shell_quoted(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs fsb with the arguments in dir (so that relative paths land there).
fsb_run run_fsb(const std::vector<std::string>& arguments, const std::filesystem::path& dir) {
    // The cd happens in the shell that std::system starts, so the working directory of the test
    // process stays as it was. With && a failed cd keeps fsb from running at all, rather than
    // running it in the wrong place.
    std::string command = "cd " + shell_quoted(dir.string()) + " && " + shell_quoted(program_path("fsb").string());
    for (const std::string& argument : arguments) command += " " + shell_quoted(argument);
    // These names are relative and opened after the cd, so the two capture files land in dir,
    // where they are read back below.
    command += " > fsb_stdout.txt 2> fsb_stderr.txt";
    // std::system returns a wait status, not an exit code; comparing it directly with 2 would be
    // wrong, hence the two macros below.
    const int status = std::system(command.c_str());
    fsb_run run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(dir / "fsb_stdout.txt"),
                read_file(dir / "fsb_stderr.txt")};
    // The captures must go once they are read: FsbRefusal counts the entries of this directory
    // before and after a run, and a capture left behind would look like a file that fsb wrote.
    std::filesystem::remove(dir / "fsb_stdout.txt");
    std::filesystem::remove(dir / "fsb_stderr.txt");
    return run;
}

// Splits with std::getline, which keeps empty parts in the middle but gives none after a final
// separator: "a,,b" gives three parts, "a,b," gives two and an empty text gives none. Callers use
// this: a text ending in a line break yields no extra empty line, and the "20, 5,   F," of a
// Permutation.txt line gives exactly three sizes.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

// Writes the jobs with one blank between them, the form --permutation takes and the rows here
// hold: {3, 0, 1} gives "3 0 1". The empty text marks the first job, which gets no blank before
// it. sequence_of is the inverse.
std::string words(const std::vector<job_t>& sequence) {
    std::string text;
    for (const job_t j : sequence) text += (text.empty() ? "" : " ") + std::to_string(j);
    return text;
}

// The rows of a results file as maps from the header's column names.
std::vector<std::map<std::string, std::string>> results_rows(const std::filesystem::path& path) {
    const std::vector<std::string> lines = split(read_file(path), '\n');
    // at() throws on an empty file, so a program that wrote nothing fails the test here instead of
    // yielding an empty list of rows.
    const std::vector<std::string> header = split(lines.at(0), ',');
    std::vector<std::map<std::string, std::string>> rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = split(lines[i], ',');
        // A wrong number of fields is reported with the line but does not end the function; the
        // loop below therefore stops at the shorter of header and row, and columns without a field
        // stay out of the map. A later at() on such a column throws.
        EXPECT_EQ(fields.size(), header.size()) << lines[i];
        std::map<std::string, std::string>& row = rows.emplace_back();
        for (std::size_t c = 0; c < header.size() && c < fields.size(); ++c) row[header[c]] = fields[c];
    }
    return rows;
}

// Reads back what words writes. The text must have single blanks: two in a row give an empty part,
// on which std::stoi throws.
std::vector<job_t> sequence_of(const std::string& text) {
    std::vector<job_t> sequence;
    for (const std::string& word : split(text, ' ')) sequence.push_back(static_cast<job_t>(std::stoi(word)));
    return sequence;
}

// Gives n - 1 down to 0, for example 3 2 1 0 for n = 4: a valid permutation for any instance of n
// jobs that needs no search, used where a test wants a known sequence. The loop ends when j
// reaches -1, so it relies on position_t being signed.
std::vector<job_t> reversed_jobs(position_t n) {
    std::vector<job_t> sequence;
    for (position_t j = n - 1; j >= 0; --j) sequence.push_back(static_cast<job_t>(j));
    return sequence;
}

// Base of the tests here. GoogleTest constructs a new fixture object for each test, so tests do
// not share a scratch member. The helper runs fsb with that directory as its working directory,
// which is why arguments can be plain names such as rows.csv and why expected messages can quote
// them without a path that changes from run to run.
class FsbProgram : public ::testing::Test {
protected:
    fsb_run fsb(const std::vector<std::string>& arguments) const { return run_fsb(arguments, scratch.path); }

    scratch_directory scratch;
};

TEST_F(FsbProgram, HelpAndVersionAreTruthful) {
    const fsb_run version = fsb({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("fsb ") + FSB_VERSION + "\n");
    const fsb_run help = fsb({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"export", "evaluate", "gantt", "generate", "solve", "parameters"})
        EXPECT_NE(help.out.find(command), std::string::npos);
    // Maps a command to texts its help must contain. Not all are options: "replaced" and the
    // quoted list of programs are pieces of the prose, so rewording the help or adding a program
    // to the table can call for a change here.
    const std::map<std::string, std::vector<std::string>> options = {
        {"export", {"--instances", "--format", "--output-dir", "replaced"}},
        {"evaluate", {"--instances", "--instance-file", "--instance", "--permutation", "--results", "--schedule"}},
        {"gantt", {"--instances", "--instance-file", "--permutation", "--results", "--svg"}},
        {"generate", {"--size", "--seed", "--count", "--output-dir"}},
        {"solve",
         {"--instances", "--instance-file", "--seed", "--time-limit", "--iterations", "--clock", "--sequence",
          "--output-format"}},
        {"parameters", {"PROGRAM", "--format", "irace", "'varnel', 'tosken' and 'ig'"}},
    };
    for (const auto& [command, names] : options) {
        const fsb_run command_help = fsb({command, "--help"});
        EXPECT_EQ(command_help.status, 0) << command;
        EXPECT_NE(command_help.out.find("Usage: fsb " + command), std::string::npos) << command;
        for (const std::string& name : names)
            EXPECT_NE(command_help.out.find(name), std::string::npos) << command << " " << name;
    }
    // The names come from the program table rather than from a list here, so a program added to
    // the table must also appear in the help of solve.
    const fsb_run solve_help = fsb({"solve", "--help"});
    for (const std::string& program : table_program_names())
        EXPECT_NE(solve_help.out.find(program), std::string::npos) << program;
}

// fsb parameters prints a program's table, or irace's file, on stdout.
TEST_F(FsbProgram, ParametersPrintsTheProgramsDeclarations) {
    // The expected text comes from the same library functions, called in the test process; what is
    // tested is that the command reaches the right program and prints that text with nothing
    // added. find_program is dereferenced directly, so the names used here must be in the table.
    const fsb_run table = fsb({"parameters", "varnel"});
    EXPECT_EQ(table.status, 0);
    EXPECT_EQ(table.out, parameter_table(*find_program("varnel")));
    const fsb_run irace = fsb({"parameters", "ig", "--format", "irace"});
    EXPECT_EQ(irace.status, 0);
    EXPECT_EQ(irace.out, irace_parameters(*find_program("ig")));
    EXPECT_EQ(irace.err, "");
}

// fsb solve gives what the program's replication with that seed gives, with
// the same parameters, on benchmark and file instances.
TEST_F(FsbProgram, SolveGivesTheProgramsReplication) {
    struct solve_case {
        std::string program;
        std::vector<std::string> parameters;
    };
    // Three cases with parameters given explicitly; the loop below adds one case without
    // parameters for each program of the table, so the defaults are compared as well.
    std::vector<solve_case> cases = {{"tosken", {"--largest-block", "3", "--temperature-factor", "0"}},
                                     {"varnel", {"--population", "2", "--trials", "1", "--greedy-weight", "1"}},
                                     {"ig", {"--destruction-size", "1", "--temperature-factor", "0"}}};
    for (const std::string& program : table_program_names()) cases.push_back({program, {}});
    for (const solve_case& c : cases) {
        // The words are joined without quoting and go into a shell command below, so the
        // parameters of a case must be free of blanks and shell characters. The same text labels
        // the case in failure messages.
        std::string options;
        for (const std::string& word : c.parameters) options += " " + word;
        SCOPED_TRACE(c.program + options);
        const std::filesystem::path results = scratch.path / "rows.csv";
        // All cases use the same file name. Removing the file first makes sure that the two rows
        // asserted below were written by this case and not by the one before.
        std::filesystem::remove(results);
        const std::string command = shell_quoted(program_path(c.program).string()) +
                                    " --instances 25 --iterations 3 --replications 2 --first-seed 41" + options +
                                    " --results " + shell_quoted(results.string()) + " --output-dir " +
                                    shell_quoted((scratch.path / "run").string()) + " > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const auto rows = results_rows(results);
        ASSERT_EQ(rows.size(), 2u);
        // Each replication of the batch run is repeated alone by fsb solve. The seed is taken from
        // the row, not computed from --first-seed, so the test does not depend on how the program
        // numbers its replications. The output must be the flowtime on one line and the
        // permutation on the next, exactly as the row holds them.
        for (const auto& row : rows) {
            std::vector<std::string> words = {"solve", c.program, "--instances",  "25",        "--iterations",
                                              "3",     "--seed",  row.at("seed"), "--sequence"};
            words.insert(words.end(), c.parameters.begin(), c.parameters.end());
            const fsb_run solved = fsb(words);
            EXPECT_EQ(solved.status, 0) << solved.err;
            EXPECT_EQ(solved.out, row.at("flowtime") + "\n" + row.at("permutation") + "\n");
            // The local searches' threads change nothing.
            words.insert(words.end(), {"--threads", "3"});
            // words has just grown by --threads 3, so this is a second run of the same seed,
            // compared with the output of the first.
            EXPECT_EQ(fsb(words).out, solved.out);
        }
    }
    // Counts in decimal: a leading zero is no octal.
    const fsb_run json = fsb({"solve", "tosken", "--instances", "00", "--iterations", "02", "--seed", "0100",
                              "--largest-block", "5", "--output-format", "json"});
    // Read as octal, the seed 0100 would be 64; the output must say 100. Likewise 00 must select
    // ta001 and 02 must give two steps.
    ASSERT_EQ(json.status, 0) << json.err;
    // rfind with position 0 can match only at the very start, so this is a test for a prefix. The
    // flowtime that follows it is deliberately left out of both fragments: no fixed value is
    // expected.
    EXPECT_EQ(json.out.rfind("{\"program\":\"tosken\",\"instance\":\"ta001\",\"seed\":100,\"flowtime\":", 0), 0u)
        << json.out;
    // Only largest-block was given on the command line, so the other three values are the defaults
    // of tosken. Changing one of those defaults, or the order in which parameters are printed,
    // changes this text.
    EXPECT_NE(json.out.find(
                  ",\"steps\":2,\"parameters\":{\"greedy-weight\":0.55,\"temperature-factor\":0.2,\"largest-block\":5,"
                  "\"trial-fraction\":0.3}}\n"),
              std::string::npos)
        << json.out;
    // The fragment above ends in a line break; a count of one then means that the whole object
    // stands on a single line.
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 1);
}

// fsb generate: Taillard's generator from the given seeds, so a seed of the
// benchmark gives its instance's times; the files read back as instances.
TEST_F(FsbProgram, GenerateWritesInstancesOfTheSeedsGiven) {
    // Three files are expected, for seeds 873654221, 873654222 and 873654223. The ASSERT stops the
    // test here on failure, since the loop would only read files that are not there.
    ASSERT_EQ(fsb({"generate", "--size", "20x5", "--seed", "873654221", "--count", "3", "--output-dir", "set"}).status,
              0);
    for (int k = 0; k < 3; ++k) {
        const std::string name = "g20x5_" + std::to_string(873654221 + k);
        const std::vector<instance> read = read_instance_files({(scratch.path / "set" / (name + ".txt")).string()});
        ASSERT_EQ(read.size(), 1u);
        // The files are looked up as size and seed joined by an underscore, and the instance read
        // must bear that same name, without the .txt.
        EXPECT_EQ(read[0].name(), name);
        EXPECT_EQ(read[0].jobs(), 20);
        EXPECT_EQ(read[0].machines(), 5);
        const instance first = instance::benchmark(0);
        // This form of std::equal takes its length from the first range only and reads as many
        // values from the second. Both hold 20 x 5 = 100 times when the sizes checked above are
        // right.
        const bool same = std::equal(read[0].all_times().begin(), read[0].all_times().end(), first.all_times().begin());
        // The first seed must reproduce ta001. The other two must differ from it, which would
        // catch a generator that ignores the seed's increment and writes the same times three
        // times.
        EXPECT_EQ(same, k == 0) << name;
    }
}

// Each exported file reads back as its compiled-in instance, in the format
// asked for (read forcing that format), and references.csv holds the
// references in id order; a file already there is replaced.
struct export_case {
    // Becomes the last part of the test's name through the lambda given to
    // INSTANTIATE_TEST_SUITE_P, so it must be unique within the suite and made of letters, digits
    // and underscores.
    const char* name;
    // Added after the export command and its --output-dir; empty stands for the defaults, which
    // must export the whole benchmark in the taillard format.
    std::vector<std::string> arguments;
    instance_file_format written;
    // Must be in ascending order whatever order the arguments use, because the expected
    // references.csv is built by walking this list: "119-120,0" is paired with {0, 119, 120}.
    std::vector<std::int32_t> ids;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// export_case. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const export_case& c, std::ostream* out) { *out << c.name; }

// FsbProgram already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class FsbExport : public FsbProgram, public ::testing::WithParamInterface<export_case> {};

TEST_P(FsbExport, FilesReadBackAsTheCompiledInInstances) {
    const export_case& c = GetParam();
    const std::filesystem::path dir = scratch.path / "exported" / "here";
    std::filesystem::create_directories(dir);
    // The temporary stream is closed at the end of this statement, so the old text is on disk
    // before fsb starts. The name is that of id 0, which each case exports: if the file were kept
    // or appended to, reading it back below would not give ta001.
    std::ofstream(dir / "ta001.txt") << "left from before\n";
    std::vector<std::string> arguments = {"export", "--output-dir", "exported/here"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const fsb_run run = fsb(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");

    std::string references = "name,flowtime\n";
    // Starts at one to count references.csv, then grows by one per instance: ids {0, 119, 120}
    // make four files. The final comparison thus also catches stray files, such as a temporary one
    // left in the directory.
    std::size_t files = 1;
    for (const std::int32_t id : c.ids) {
        const instance expected = instance::benchmark(id);
        const std::filesystem::path path = dir / (expected.name() + ".txt");
        const std::vector<instance> read = read_instance_file(path, c.written);
        ASSERT_EQ(read.size(), 1u) << path;
        EXPECT_EQ(read[0].name(), expected.name());
        EXPECT_EQ(read[0].jobs(), expected.jobs()) << path;
        EXPECT_EQ(read[0].machines(), expected.machines()) << path;
        // The range form compares the lengths too, so a file with missing or surplus times cannot
        // pass on a matching beginning.
        EXPECT_TRUE(std::ranges::equal(read[0].all_times(), expected.all_times())) << path;
        // The reference is dereferenced without a check: the ids of a case must be benchmark
        // instances that have one.
        references += expected.name() + "," + std::to_string(*expected.reference()) + "\n";
        ++files;
    }
    EXPECT_EQ(read_file(dir / "references.csv"), references);
    EXPECT_EQ(static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {})), files);
}

// The benchmark's ids run from 0 to 149, the range that the refusal messages quote as well.
// Another number of compiled-in instances would mean changing the 150 here and those messages.
std::vector<std::int32_t> all_ids() {
    std::vector<std::int32_t> ids;
    for (std::int32_t id = 0; id < 150; ++id) ids.push_back(id);
    return ids;
}

// The lists of ids also test the parsing: a range may come before a smaller id, and 09 must be
// read as 9 although it is no valid octal number.
INSTANTIATE_TEST_SUITE_P(
    Formats, FsbExport,
    ::testing::Values(
        export_case{"all_by_default_as_taillard", {}, instance_file_format::taillard, all_ids()},
        export_case{"taillard",
                    {"--format", "taillard", "--instances", "119-120,0"},
                    instance_file_format::taillard,
                    {0, 119, 120}},
        export_case{"vrf", {"--instances", "0,09,149", "--format", "vrf"}, instance_file_format::vrf, {0, 9, 149}}),
    [](const auto& test) { return std::string(test.param.name); });

// The programs' own results, evaluated again: the same flowtime, from the
// permutation given and from the results file.
TEST_F(FsbProgram, EvaluateAgreesWithThePrograms) {
    for (const std::string& program : table_program_names()) {
        const std::filesystem::path results = scratch.path / (program + ".csv");
        const std::string command = shell_quoted(program_path(program).string()) +
                                    " --instances 0,25 --iterations 2 --replications 1 --results " +
                                    shell_quoted(results.string()) + " --output-dir " +
                                    shell_quoted((scratch.path / program).string()) + " > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << program;
        const auto rows = results_rows(results);
        // One replication on each of two instances, so an instance has a single row and the best
        // row found by --results below can only be that row.
        ASSERT_EQ(rows.size(), 2u) << program;
        for (const auto& row : rows) {
            const std::string& id = row.at("instance");
            const fsb_run given = fsb({"evaluate", "--instances", id, "--permutation", row.at("permutation")});
            EXPECT_EQ(given.status, 0) << given.err;
            EXPECT_EQ(given.out, row.at("flowtime") + "\n") << program << " instance " << id;
            const fsb_run recorded = fsb({"evaluate", "--instances", id, "--results", results.string()});
            EXPECT_EQ(recorded.status, 0) << recorded.err;
            EXPECT_EQ(recorded.out, row.at("flowtime") + "\n") << program << " instance " << id;
            // Silence matters here: fsb warns when a row's claimed flowtime is not that of its
            // permutation, so an empty stderr confirms the figure the program recorded.
            EXPECT_EQ(recorded.err, "") << program << " instance " << id;
        }
        // A line of "Permutation.txt" pasted as it is: "20, 5,   F,\t  2, 16, ..., 17,".
        std::ifstream kept(scratch.path / program / "Permutation.txt");
        std::string line;
        // The condition does the work: it leaves the first line containing a tab in line, and that
        // line is taken as the result for instance 0, the first one the program was given.
        while (std::getline(kept, line) && line.find('\t') == std::string::npos) {
        }
        // What stands before the tab, "20, 5,   F,", splits into the jobs, the machines and the
        // flowtime; the final comma adds no fourth part. What follows the tab goes to
        // --permutation unchanged, commas included.
        const std::vector<std::string> sizes = split(line.substr(0, line.find('\t')), ',');
        ASSERT_EQ(sizes.size(), 3u) << line;
        const fsb_run pasted = fsb({"evaluate", "--instances", "0", "--permutation", line.substr(line.find('\t') + 1)});
        EXPECT_EQ(pasted.status, 0) << pasted.err;
        // The flowtime is padded with blanks in the file. std::stoi skips them and std::to_string
        // writes the bare number that evaluate prints.
        EXPECT_EQ(pasted.out, std::to_string(std::stoi(sizes[2])) + "\n") << program;
    }
}

TEST_F(FsbProgram, ScheduleRowsAreThoseOfTheLibrary) {
    const instance inst = instance::benchmark(12);
    const std::vector<job_t> sequence = reversed_jobs(inst.jobs());
    const fsb_run run = fsb({"evaluate", "--instances", "12", "--schedule", "--permutation", words(sequence)});
    ASSERT_EQ(run.status, 0) << run.err;
    const operation_schedule schedule = schedule_of(inst, sequence);
    std::string expected = std::to_string(schedule.flowtime) + "\njob,machine,start,finish,departure\n";
    // Rows are expected position by position and, within a position, machine by machine. The first
    // column is the job found at that position, not the position itself: with the reversed
    // sequence the first rows belong to the highest job number.
    for (position_t i = 0; i < inst.jobs(); ++i)
        for (position_t k = 0; k < inst.machines(); ++k) {
            const operation_times& op = schedule.at(i, k);
            expected += std::to_string(sequence[static_cast<std::size_t>(i)]) + "," + std::to_string(k) + "," +
                        std::to_string(op.start) + "," + std::to_string(op.finish) + "," +
                        std::to_string(op.departure) + "\n";
        }
    EXPECT_EQ(run.out, expected);
}

// A file instance: alone in its file, or picked by name among several.
TEST_F(FsbProgram, InstancesComeFromFiles) {
    // One sequence serves both instances, since each has 20 jobs. Their flowtimes are computed by
    // the library, so a command that picked the wrong instance is told apart as long as the two
    // values differ.
    const std::vector<job_t> sequence = reversed_jobs(20);
    const std::string flowtime_0 = std::to_string(schedule_of(instance::benchmark(0), sequence).flowtime) + "\n";
    const std::string flowtime_1 = std::to_string(schedule_of(instance::benchmark(1), sequence).flowtime) + "\n";
    std::ofstream(scratch.path / "one.txt")
        << "20 5\n"
        << [] {
               std::ostringstream rows;
               write_instance_file(rows, instance::benchmark(0), instance_file_format::vrf);
               // Drops the first line the writer produced; the plain "20 5" put into the stream
               // above takes its place. The file therefore tests a header with nothing but the two
               // sizes, read with the format forced to vrf.
               return rows.str().substr(rows.str().find('\n') + 1);
           }();
    {
        // The inner block closes this stream, and so flushes it, before fsb opens the file. Two
        // instances written one after the other give a file whose members are addressed as two#1
        // and two#2, the file's stem and a number counted from one.
        std::ofstream two(scratch.path / "two.txt");
        write_instance_file(two, instance::benchmark(0), instance_file_format::taillard);
        write_instance_file(two, instance::benchmark(1), instance_file_format::taillard);
    }
    const std::string permutation = words(sequence);
    const fsb_run one =
        fsb({"evaluate", "--instance-file", "one.txt", "--format", "vrf", "--permutation", permutation});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, flowtime_0);
    const fsb_run second =
        fsb({"evaluate", "--instance-file", "two.txt", "--instance", "two#2", "--permutation", permutation});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, flowtime_1);
}

// Bad input: one line "fsb: message" on stderr, exit status 2, nothing on
// stdout and no file written.
struct refusal {
    // Last part of the test's name, under the same rules as in export_case.
    const char* name;
    std::vector<std::string> arguments;
    // The message alone: the test puts "fsb: " before it and a line break after it and compares
    // the whole, so any change of wording in the tool has to be repeated here.
    const char* message;
};

void PrintTo(const refusal& c, std::ostream* out) { *out << c.name; }

// A permutation of the 20 jobs of ta001. Several refusals below are this sequence with its last
// number, 17, altered: replaced by 2 it repeats a job, dropped it leaves job 17 missing. The end
// of its schedule, 1453, is quoted in a gantt message, so another sequence here would need another
// number there.
const char* const SEQUENCE_0 = "2 16 8 14 13 15 0 1 12 11 10 7 18 5 4 9 6 19 3 17";

class FsbRefusal : public FsbProgram, public ::testing::WithParamInterface<refusal> {
protected:
    // Writes the input files the cases name, before the test counts the directory's entries. Each
    // stream is a temporary closed by the end of its statement, so fsb sees complete files.
    void SetUp() override {
        FsbProgram::SetUp();
        std::ofstream(scratch.path / "rows.csv") << "program,instance,flowtime,permutation\n"
                                                 << "tosken,0,14953," << SEQUENCE_0 << "\n"
                                                 << "tosken,1,1,0 1 2\n"
                                                 << "tosken,2,1,0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 18\n";
        std::ofstream(scratch.path / "short.csv") << "program,instance,flowtime,permutation\n"
                                                  << "tosken,0,14953," << SEQUENCE_0 << "\n"
                                                  << "tosken,3,1\n";
        std::ofstream(scratch.path / "headless.csv") << "program,instance,flowtime\n";
        std::ofstream(scratch.path / "good.txt") << "2 2\n1 2\n3 4\n";
        // The same 2 x 2 instance twice, to get a file of several instances; a command that does
        // not pick one by name must be refused.
        std::ofstream(scratch.path / "two.txt") << [] {
            std::ostringstream text;
            const instance inst("two", 2, 2, {1, 2, 3, 4});
            write_instance_file(text, inst, instance_file_format::taillard);
            write_instance_file(text, inst, instance_file_format::taillard);
            return text.str();
        }();
        // The size line promises two times per machine and the third line holds one, which is why
        // the message points to bad.txt:3 and machine 1.
        std::ofstream(scratch.path / "bad.txt") << "2 2\n1 2\n3\n";
    }
};

TEST_P(FsbRefusal, IsOneLineAndWritesNothing) {
    const refusal& c = GetParam();
    // Counted after SetUp, so the input files are included on both sides. A chart.svg or an out
    // directory created before the refusal would raise the second count.
    const auto before = std::distance(std::filesystem::directory_iterator(scratch.path), {});
    const fsb_run run = fsb(c.arguments);
    // Status 2 is for bad input. An output that cannot be written gives 1, which
    // UnwritableOutputsFailWithStatusOne checks.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, std::string("fsb: ") + c.message + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path), {}), before);
}

// Takes the first list by value and returns the extended copy, so the shared constants below stay
// unchanged however many cases are built from them.
std::vector<std::string> with(std::vector<std::string> arguments, const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

const std::vector<std::string> EVALUATE_0 = {"evaluate", "--instances", "0"};
// Names an output file on purpose: if a gantt command started its chart before it had checked its
// input, chart.svg would show up in the count of entries.
const std::vector<std::string> GANTT_0 = {"gantt", "--instances", "0", "--svg", "chart.svg"};

// Some numbers are chosen to catch overflow. Job 4294967313 is 2^32 + 17, so cut to 32 bits it
// would turn into 17, precisely the job missing from that sequence, and be accepted. For
// generate_count, seed 2147483646 with two instances would need 2147483646 + 2 - 1 = 2147483647,
// one above the largest seed allowed, while the first seed alone is valid.
INSTANTIATE_TEST_SUITE_P(
    Cases, FsbRefusal,
    ::testing::Values(
        refusal{"job_twice", with(EVALUATE_0, {"--permutation", "2 16 8 14 13 15 0 1 12 11 10 7 18 5 4 9 6 19 3 2"}),
                "--permutation: job 2 appears twice"},
        refusal{"job_missing", with(EVALUATE_0, {"--permutation", "2 16 8 14 13 15 0 1 12 11 10 7 18 5 4 9 6 19 3"}),
                "--permutation: job 17 is missing: 19 of the 20 jobs of ta001 given"},
        refusal{"job_out_of_range",
                with(GANTT_0, {"--permutation", "2 16 8 14 13 15 0 1 12 11 10 7 18 5 4 9 6 19 3 20"}),
                "--permutation: job 20 is not a job of ta001 (jobs 0 to 19)"},
        refusal{"huge_job",
                with(EVALUATE_0, {"--permutation", "2 16 8 14 13 15 0 1 12 11 10 7 18 5 4 9 6 19 3 4294967313"}),
                "--permutation: job 4294967313 is not a job of ta001 (jobs 0 to 19)"},
        refusal{"not_a_number", with(GANTT_0, {"--permutation", "2 16 8 14 13 15 0 1 12 11 10 7 18 5 4 9 6 19 3 -17"}),
                "--permutation: '-17' is not a job number"},
        // One syntax: blanks or one comma between numbers, a comma after the last.
        refusal{"two_commas", with(EVALUATE_0, {"--permutation", "2, 16,,8, 14, 13, 15, 0, 1, 12, 11, 10, 7, 18, 5"}),
                "--permutation: two commas with no job number between them"},
        refusal{"leading_comma", with(EVALUATE_0, {"--permutation", ", 2 16 8 14 13 15 0 1 12 11 10 7 18 5 4"}),
                "--permutation: a comma before the first job number"},
        refusal{"no_jobs", with(EVALUATE_0, {"--permutation", ""}),
                "--permutation: job 0 is missing: 0 of the 20 jobs of ta001 given"},
        refusal{"instance_named_otherwise", with(EVALUATE_0, {"--instance", "ta002", "--results", "rows.csv"}),
                "--instance ta002 names another instance than --instances 0 (ta001)"},
        refusal{"row_not_a_permutation",
                {"gantt", "--instances", "1", "--results", "rows.csv", "--svg", "chart.svg"},
                "rows.csv:3: permutation: job 3 is missing: 3 of the 20 jobs of ta002 given"},
        refusal{"row_with_a_job_twice",
                {"evaluate", "--instances", "002", "--results", "rows.csv"},
                "rows.csv:4: permutation: job 18 appears twice"},
        refusal{"row_cut_short", with(EVALUATE_0, {"--results", "short.csv"}),
                "short.csv:3: expected 4 fields as in the header, found 3"},
        refusal{"no_row_of_the_instance",
                {"gantt", "--instances", "7", "--results", "rows.csv", "--svg", "chart.svg"},
                "rows.csv: no row of instance ta008"},
        refusal{"no_permutation_column", with(EVALUATE_0, {"--results", "headless.csv"}),
                "headless.csv:1: the header has no column named permutation"},
        refusal{"results_file_missing", with(EVALUATE_0, {"--results", "none.csv"}),
                "none.csv: cannot be read: No such file or directory"},
        refusal{"no_sequence", EVALUATE_0, "give the sequence with --permutation \"J0 J1 ...\" or --results FILE"},
        refusal{"both_sequences", with(EVALUATE_0, {"--results", "rows.csv", "--permutation", SEQUENCE_0}),
                "--permutation excludes --results"},
        refusal{"no_instance",
                {"evaluate", "--permutation", SEQUENCE_0},
                "give the instance with --instances ID or --instance-file PATH"},
        refusal{"instance_list",
                {"evaluate", "--instances", "0-1", "--permutation", SEQUENCE_0},
                "--instances: one instance id, not the list '0-1'"},
        refusal{"instance_outside",
                {"evaluate", "--instances", "150", "--permutation", SEQUENCE_0},
                "--instances: '150' names an instance outside 0-149"},
        refusal{"instance_file_fault",
                {"evaluate", "--instance-file", "bad.txt", "--permutation", "0 1"},
                "bad.txt:3: expected 2 processing times for machine 1, found 1"},
        refusal{"instance_file_without_the_name",
                {"evaluate", "--instance-file", "good.txt", "--instance", "other", "--permutation", "0 1"},
                "--instance: good.txt holds no instance named other, it holds only good"},
        refusal{"instance_file_of_several",
                {"evaluate", "--instance-file", "two.txt", "--permutation", "0 1"},
                "two.txt holds 2 instances, two#1 to two#2: pick one with --instance NAME"},
        refusal{"both_instances",
                {"evaluate", "--instances", "0", "--instance-file", "good.txt", "--permutation", "0 1"},
                "--instances excludes --instance-file"},
        refusal{"export_outside",
                {"export", "--instances", "140-150", "--output-dir", "out"},
                "--instances: '140-150' names an instance outside 0-149"},
        refusal{"export_format",
                {"export", "--format", "csv", "--output-dir", "out"},
                "--format must be taillard or vrf, not csv"},
        refusal{"export_without_directory", {"export"}, "--output-dir is required"},
        refusal{"gantt_without_svg", {"gantt", "--instances", "0", "--permutation", SEQUENCE_0}, "--svg is required"},
        refusal{"gantt_machine_outside", with(GANTT_0, {"--permutation", SEQUENCE_0, "--machines", "3-5"}),
                "gantt: machine 5 is not one of the instance's 5 (0 to 4)"},
        refusal{"gantt_empty_window", with(GANTT_0, {"--permutation", SEQUENCE_0, "--from", "50", "--to", "50"}),
                "gantt: the time window must run from 0 or later to a later time"},
        refusal{"gantt_window_after_the_end", with(GANTT_0, {"--permutation", SEQUENCE_0, "--from", "100000"}),
                "gantt: the window starts at 100000, at or after the end of the schedule (1453)"},
        refusal{"gantt_bad_highlight", with(GANTT_0, {"--permutation", SEQUENCE_0, "--highlight", "1,,2"}),
                "--highlight: expected ids and ranges such as 0-4,9, not '1,,2'"},
        refusal{"gantt_narrow", with(GANTT_0, {"--permutation", SEQUENCE_0, "--width", "100"}),
                "gantt: the width must be 400 to 100000 pixels, not 100"},
        refusal{"unknown_command",
                {"draw"},
                "'draw' is not a command: export, evaluate, gantt, generate, solve or parameters"},
        refusal{"solve_without_program",
                {"solve", "--instances", "0"},
                "give the program to run; the programs are varnel, tosken, ig"},
        refusal{"solve_unknown_program",
                {"solve", "tosen", "--instances", "0"},
                "unknown program 'tosen'; the programs are varnel, tosken, ig"},
        refusal{"solve_misspelt_option",
                {"solve", "tosken", "--instances", "0", "--iteration", "2"},
                "unknown option --iteration; did you mean --iterations?"},
        refusal{"evaluate_misspelt_option",
                {"evaluate", "--instancs", "0", "--permutation", "0"},
                "unknown option --instancs; did you mean --instances?"},
        refusal{"solve_time_limit",
                {"solve", "tosken", "--instances", "0", "--time-limit", "0"},
                "--time-limit must be > 0, not 0"},
        refusal{"solve_time_limit_nan",
                {"solve", "tosken", "--instances", "0", "--time-limit", "nan"},
                "--time-limit must be a finite number > 0, not nan"},
        refusal{"solve_seed",
                {"solve", "tosken", "--instances", "0", "--seed", "x"},
                "--seed must be a whole number in decimal digits, not x"},
        refusal{"solve_output_format",
                {"solve", "tosken", "--instances", "0", "--output-format", "xml"},
                "--output-format must be text or json, not xml"},
        refusal{"solve_parameter_before_the_program",
                {"solve", "--population", "4", "varnel", "--instances", "0"},
                "--population is a parameter of varnel: give it after the program's name"},
        refusal{"evaluate_name_of_no_instance",
                {"evaluate", "--instances", "ta151", "--permutation", "0"},
                "--instances: 'ta151' is not an instance id (0-149), name (ta001 to tb150) or range"},
        refusal{"solve_bad_parameter",
                {"solve", "tosken", "--instances", "0", "--trial-fraction", "0"},
                "--trial-fraction must be in (0, 1], not 0"},
        refusal{"solve_parameter_of_another",
                {"solve", "varnel", "--instances", "0", "--largest-block", "3"},
                "--largest-block is a parameter of tosken; varnel's parameters are --greedy-weight, --population, "
                "--trials"},
        refusal{"solve_no_threads",
                {"solve", "tosken", "--instances", "0", "--threads", "0"},
                "--threads must be from 1 to 256, not 0"},
        refusal{"solve_both_budgets",
                {"solve", "tosken", "--instances", "0", "--iterations", "2", "--time-limit", "1"},
                "--time-limit excludes --iterations"},
        refusal{"parameters_unknown_program",
                {"parameters", "iterated"},
                "unknown program 'iterated' (the programs are 'varnel', 'tosken' and 'ig')"},
        refusal{"parameters_without_program", {"parameters"}, "PROGRAM is required"},
        refusal{"parameters_bad_format", {"parameters", "ig", "--format", "csv"}, "--format: csv not in {table,irace}"},
        refusal{"solve_hexadecimal_time_limit",
                {"solve", "tosken", "--instances", "0", "--time-limit", "0x1"},
                "--time-limit must be a finite number > 0, not 0x1"},
        refusal{"solve_hexadecimal_parameter",
                {"solve", "tosken", "--instances", "0", "--largest-block", "0x10"},
                "--largest-block must be a number, not 0x10"},
        refusal{"solve_hexadecimal_seed",
                {"solve", "tosken", "--instances", "0", "--seed", "0x10"},
                "--seed must be a whole number in decimal digits, not 0x10"},
        refusal{"gantt_hexadecimal_width", with(GANTT_0, {"--permutation", SEQUENCE_0, "--width", "0x200"}),
                "--width must be a number, not 0x200"},
        refusal{"gantt_hexadecimal_window", with(GANTT_0, {"--permutation", SEQUENCE_0, "--from", "0x10"}),
                "--from must be a whole number in decimal digits, not 0x10"},
        refusal{"generate_size",
                {"generate", "--size", "20by5", "--seed", "1", "--output-dir", "out"},
                "--size: expected JOBSxMACHINES such as 20x5, not '20by5'"},
        refusal{"generate_seed",
                {"generate", "--size", "20x5", "--seed", "0", "--output-dir", "out"},
                "--seed: must be from 1 to 2147483646"},
        refusal{"generate_count",
                {"generate", "--size", "20x5", "--seed", "2147483646", "--count", "2", "--output-dir", "out"},
                "--count: the seeds S to S + K - 1 must stay at most 2147483646"},
        // Sizes are checked before times are allocated for them: each of
        // these would take gigabytes.
        refusal{"generate_too_many_jobs",
                {"generate", "--size", "99999x99999", "--seed", "1", "--output-dir", "out"},
                "--size 99999x99999: instance g99999x99999_1: 99999 jobs, at most 32767 are supported"},
        refusal{"generate_too_many_machines",
                {"generate", "--size", "32767x32767", "--seed", "1", "--output-dir", "out"},
                "--size 32767x32767: instance g32767x32767_1: 32767 jobs x 32767 machines with every time at least "
                "1: a job's times are too large for the 16-bit ordering key: its blended key of total 32767 and "
                "weighted front 32767 is outside 0 to 65535"},
        refusal{"generate_beyond_every_width",
                {"generate", "--size", "20x2147483647", "--seed", "1", "--output-dir", "out"},
                "--size 20x2147483647: instance g20x2147483647_1: 20 jobs x 2147483647 machines are too many for "
                "the greedy's 32-bit position weights"},
        refusal{"no_command", {}, "A subcommand is required"}),
    [](const auto& test) { return std::string(test.param.name); });

// An output that cannot be written: reported with its path, exit status 1.
TEST_F(FsbProgram, UnwritableOutputsFailWithStatusOne) {
    // A regular file where a directory is needed makes the paths below it impossible to create,
    // even for a privileged user, for whom missing write permission would not do.
    std::ofstream(scratch.path / "plain_file") << "in the way\n";
    const fsb_run chart =
        fsb({"gantt", "--instances", "0", "--permutation", SEQUENCE_0, "--svg", "plain_file/chart.svg"});
    EXPECT_EQ(chart.status, 1);
    EXPECT_EQ(chart.err, "fsb: cannot write plain_file/chart.svg\n");
    const fsb_run exported = fsb({"export", "--instances", "0", "--output-dir", "plain_file/out"});
    EXPECT_EQ(exported.status, 1);
    // Only the beginning is compared: the command's prefix and the path. What follows is left
    // open, unlike the message for the chart, which is compared whole.
    EXPECT_EQ(exported.err.rfind("fsb: plain_file/out: ", 0), 0u) << exported.err;
    // Built by hand because run_fsb sends standard output to a file. On Linux /dev/full accepts
    // the opening but fails writes with "no space left", so the failure appears only when the
    // output is actually written out, and the tool must still notice it before it exits.
    const std::string command = shell_quoted(program_path("fsb").string()) + " evaluate --instances 0 --permutation '" +
                                SEQUENCE_0 + "' > /dev/full 2> " + shell_quoted((scratch.path / "stderr.txt").string());
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
    EXPECT_EQ(read_file(scratch.path / "stderr.txt"), "fsb: the standard output cannot be written\n");
}

// The chart's operations as it records them in its groups' data attributes.
std::vector<std::vector<int>> charted_operations(const std::string& svg) {
    std::vector<std::vector<int>> operations;
    for (const std::string& line : split(svg, '\n')) {
        // Relies on the chart's layout: a group is found only if its line starts with this text,
        // without indentation and with data-job as the first attribute.
        if (line.rfind("<g data-job=", 0) != 0) continue;
        std::vector<int>& op = operations.emplace_back();
        // The order of the names is that of the columns in the schedule CSV and of
        // scheduled_operations: job, machine, start, finish, departure. The tests compare these
        // lists directly, so the three must change together.
        for (const char* name : {"data-job", "data-machine", "data-start", "data-finish", "data-departure"}) {
            // The blank before the name makes the match begin at an attribute of its own, and the
            // value runs from behind the opening quote to the next one: data-machine="2" gives 2.
            const std::string key = std::string(" ") + name + "=\"";
            const std::size_t at = line.find(key) + key.size();
            op.push_back(std::stoi(line.substr(at, line.find('"', at) - at)));
        }
    }
    return operations;
}

std::vector<std::vector<int>> scheduled_operations(const operation_schedule& schedule) {
    std::vector<std::vector<int>> operations;
    for (position_t i = 0; i < schedule.jobs(); ++i)
        for (position_t k = 0; k < schedule.machines; ++k) {
            const operation_times& op = schedule.at(i, k);
            operations.push_back(
                {schedule.sequence[static_cast<std::size_t>(i)], k, op.start, op.finish, op.departure});
        }
    // Sorted by job, then machine, so that a comparison ignores the order in which the chart draws
    // its bars. charted_operations does not sort; its callers do so before comparing.
    std::sort(operations.begin(), operations.end());
    return operations;
}

// The best row by recomputed flowtime, the earliest of equal ones, whatever
// the rows claim and wherever the header puts the columns; a claim that is
// wrong is named.
TEST_F(FsbProgram, GanttDrawsTheBestRowOfAResultsFile) {
    const instance inst = instance::benchmark(0);
    const std::vector<job_t> good = sequence_of(SEQUENCE_0);
    const std::vector<job_t> poor = reversed_jobs(20);
    const flowtime_t good_flowtime = schedule_of(inst, good).flowtime;
    const flowtime_t poor_flowtime = schedule_of(inst, poor).flowtime;
    // The rows below make sense only if the one sequence really is better than the other, so this
    // is checked before anything is built on it.
    ASSERT_LT(good_flowtime, poor_flowtime);
    std::ofstream(scratch.path / "rows.csv") << "permutation,flowtime,program,instance_name,instance,seed\n"
                                             << words(poor) << "," << good_flowtime - 1 << ",varnel,ta001,0,100\n"
                                             << words(good) << ",1,tosken,ta002,1,100\n"
                                             << words(good) << "," << good_flowtime << ",tosken,ta001,0,101\n"
                                             << "\n"
                                             << words(good) << "," << good_flowtime << ",tosken,\"ta001\",0,102\n";
    const fsb_run run =
        fsb({"gantt", "--instances", "0", "--results", "rows.csv", "--instance", "0", "--svg", "chart.svg"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "fsb: warning: rows.csv:2: the row's flowtime " + std::to_string(good_flowtime - 1) +
                           " is not that of its permutation, " + std::to_string(poor_flowtime) + "\n");
    const std::string svg = read_file(scratch.path / "chart.svg");
    std::vector<std::vector<int>> charted = charted_operations(svg);
    std::sort(charted.begin(), charted.end());
    EXPECT_EQ(charted, scheduled_operations(schedule_of(inst, good)));
    EXPECT_NE(svg.find("the best of 3 rows of ta001 in rows.csv:4, tosken seed 101"), std::string::npos);
}

// A results file as the programs write it, header and all, drawn for the
// exported instance file: rows are told apart by the instance's name.
TEST_F(FsbProgram, GanttOfAProgramRunOnAnExportedInstance) {
    const std::string command = shell_quoted(program_path("tosken").string()) +
                                " --instances 3,4 --iterations 2 --replications 2 --results " +
                                shell_quoted((scratch.path / "rows.csv").string()) + " --output-dir " +
                                shell_quoted((scratch.path / "run").string()) + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Id 4 is the instance named ta005, since names count from one. The file read below therefore
    // matches the rows by that name, while the test itself selects them by their id column.
    ASSERT_EQ(fsb({"export", "--instances", "4", "--output-dir", "exported"}).status, 0);
    const fsb_run run =
        fsb({"gantt", "--instance-file", "exported/ta005.txt", "--results", "rows.csv", "--svg", "chart.svg"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<job_t> best;
    // Starts from NO_VALUE, which must lie above any real flowtime for the first matching row to
    // be taken. The strict comparison then keeps the earliest of equal rows, the same rule the
    // tool follows for ties.
    flowtime_t best_flowtime = NO_VALUE;
    for (const auto& row : results_rows(scratch.path / "rows.csv"))
        if (row.at("instance") == "4" && std::stoi(row.at("flowtime")) < best_flowtime) {
            best_flowtime = std::stoi(row.at("flowtime"));
            best = sequence_of(row.at("permutation"));
        }
    std::vector<std::vector<int>> charted = charted_operations(read_file(scratch.path / "chart.svg"));
    std::sort(charted.begin(), charted.end());
    const operation_schedule schedule = schedule_of(instance::benchmark(4), best);
    // Confirms that the recorded flowtime belongs to the chosen permutation, so that the
    // comparison of the bars rests on a consistent row.
    EXPECT_EQ(schedule.flowtime, best_flowtime);
    EXPECT_EQ(charted, scheduled_operations(schedule));
}

// Files of every layout joined with their headers: a row of the older
// layout, which names its instance by id only, is found and can be the
// best. The tool reads the rows' instance, flowtime and permutation only.
TEST_F(FsbProgram, EvaluateReadsRowsOfEveryLayoutJoined) {
    const instance inst = instance::benchmark(0);
    const std::string good = SEQUENCE_0;
    const std::string poor = words(reversed_jobs(20));
    const std::string good_flowtime = std::to_string(schedule_of(inst, sequence_of(SEQUENCE_0)).flowtime);
    const std::string poor_flowtime = std::to_string(schedule_of(inst, reversed_jobs(20)).flowtime);
    const std::string reference = std::to_string(*inst.reference());
    // Three headers in one file, each describing the row that follows it. The best sequence stands
    // under the older header, whose row has the id 0 but no name, while the command asks for
    // ta001: the tool has to match that row by id. The claimed flowtimes are the true ones, so no
    // warning is expected.
    std::ofstream(scratch.path / "rows.csv")
        << RESULTS_HEADER << "\n"
        << "tosken,0,ta001,0,100,20,5,wall,10000,3,3," << poor_flowtime << "," << reference << ",0,pass,0.1,0.2,"
        << poor << ",p=1\n"
        << OLDER_RESULTS_HEADER << "\n"
        << "tosken,0,1,101,20,5,10000,3," << good_flowtime << "," << reference << ",0,0.1,0.2," << good << "\n"
        << STEPLESS_RESULTS_HEADER << "\n"
        << "tosken,0,ta001,2,102,20,5,wall,10000,3," << poor_flowtime << "," << reference << ",0,pass,0.1,0.2," << poor
        << ",p=1\n";
    const fsb_run run = fsb({"evaluate", "--instances", "ta001", "--results", "rows.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, good_flowtime + "\n");
    EXPECT_EQ(run.err, "");
}

// A last row without its line break is a write cut short: skipped, with a
// warning, even when what is left of it would read as a better row.
TEST_F(FsbProgram, ATornLastRowIsSkipped) {
    const instance inst = instance::benchmark(0);
    const std::vector<job_t> good = sequence_of(SEQUENCE_0);
    const flowtime_t good_flowtime = schedule_of(inst, good).flowtime;
    std::ofstream(scratch.path / "rows.csv")
        << "instance,instance_name,program,seed,flowtime,permutation\n"
        << "0,ta001,tosken,100," << good_flowtime << "," << words(reversed_jobs(20)) << "\n"
        << "0,ta001,tosken,101," << good_flowtime << "," << words(good);
    const fsb_run run = fsb({"evaluate", "--instances", "0", "--results", "rows.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::to_string(schedule_of(inst, reversed_jobs(20)).flowtime) + "\n");
    EXPECT_NE(run.err.find("fsb: warning: rows.csv:3: the last row has no line break (a write cut short); skipped"),
              std::string::npos)
        << run.err;
}

// The chart and the schedule CSV of one sequence, as a user gets them from
// the two commands, hold the same operations.
TEST_F(FsbProgram, GanttBarsAreTheOperationsOfEvaluateSchedule) {
    const std::string sequence = words(reversed_jobs(50));
    const fsb_run evaluated = fsb({"evaluate", "--instances", "45", "--schedule", "--permutation", sequence});
    ASSERT_EQ(evaluated.status, 0) << evaluated.err;
    std::vector<std::vector<int>> listed;
    const std::vector<std::string> lines = split(evaluated.out, '\n');
    // Starts at 2 to pass over the flowtime on the first line and the column names on the second;
    // the remaining lines are operations of five whole numbers.
    for (std::size_t i = 2; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        std::vector<int>& op = listed.emplace_back();
        for (const std::string& field : split(lines[i], ',')) op.push_back(std::stoi(field));
    }
    // Instance 45 has 50 jobs on 10 machines, so 500 operations. Without this check two equally
    // incomplete lists, or two empty ones, would compare equal.
    ASSERT_EQ(listed.size(), 50u * 10u);
    const fsb_run drawn = fsb({"gantt", "--instances", "45", "--permutation", sequence, "--svg", "chart.svg"});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    std::vector<std::vector<int>> charted = charted_operations(read_file(scratch.path / "chart.svg"));
    // The CSV follows the sequence and the chart has its own drawing order, so both lists are
    // sorted before they are compared.
    std::sort(listed.begin(), listed.end());
    std::sort(charted.begin(), charted.end());
    EXPECT_EQ(charted, listed);
}

}  // namespace
}  // namespace fsb

/*
 * Checks how the set of instances for an experiment is built, either from instance files or from
 * the benchmark selection, and how reference flowtimes are attached to it. The first tests build
 * instances in memory and look at numbering, size groups, name lookup and warnings. The later ones
 * write small files to a scratch directory and run load_experiment_instances on them, so paths,
 * file order, parsing and references are covered together. Faults are compared as whole messages,
 * so a change of wording in the loader has to be made here too.
 */
#include "experiment/experiment_instances.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "instances/instance_file.hpp"
#include "support/scratch_directory.hpp"

namespace fsb {
namespace {

using testing_support::scratch_directory;

// Builds an n x m instance whose processing times all equal one value, since these tests depend on
// sizes and names and, for references, on whether the times are all zero. The cast makes the table
// size a std::size_t product.
instance sized(const std::string& name, position_t n, position_t m, proc_time_t time = 1,
               std::optional<flowtime_t> reference = std::nullopt) {
    return instance(name, n, m, std::vector<proc_time_t>(static_cast<std::size_t>(n) * m, time), reference);
}

// Turns a thrown std::runtime_error, or a class derived from it, into its text. When nothing is
// thrown the result is "no error", so a missing fault shows up as a readable string mismatch.
// Other exception types pass through and fail the test.
std::string message_of(const std::function<void()>& act) {
    try {
        act();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

// Grouping follows the reading order and does not gather equal sizes: d is 20 x 5 like a and b,
// but c lies between them, so d opens a group of its own. Merging by size would break the rule
// that a group is one contiguous range of numbers.
TEST(ExperimentInstances, FileInstancesAreNumberedByPositionAndGroupedByRunsOfOneSize) {
    std::vector<instance> read;
    for (const auto& [name, n, m] : std::vector<std::tuple<const char*, int, int>>{
             {"a", 20, 5}, {"b", 20, 5}, {"c", 20, 10}, {"d", 20, 5}, {"e", 5, 20}, {"f", 5, 20}, {"g", 5, 20}})
        read.push_back(sized(name, n, m));
    const experiment_instances instances = experiment_instances::from_files(std::move(read));
    ASSERT_EQ(instances.entries().size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(instances.entries()[i].number, static_cast<std::int32_t>(i));
    std::vector<std::pair<int, int>> groups;
    // Both ends are inclusive: {4, 6} covers e, f and g, and {2, 2} holds c alone.
    for (const group_range& group : instances.groups()) groups.emplace_back(group.first, group.last);
    // 20 x 5 twice, not next to each other: two groups.
    EXPECT_EQ(groups, (std::vector<std::pair<int, int>>{{0, 1}, {2, 2}, {3, 3}, {4, 6}}));
    EXPECT_EQ(instances.number_count(), 7);
    EXPECT_TRUE(instances.from_files());
    EXPECT_EQ(instances.index_named("d"), 3u);
    EXPECT_EQ(instances.index_named("h"), std::nullopt);
}

// Here an entry's position and its number differ: with ids 3, 17 and 149 selected, entry 1 has
// number 17. Names count from one, so id 17 is ta018.
TEST(ExperimentInstances, BenchmarkInstancesKeepTheirIdsGroupsAndReferences) {
    bool selected[INSTANCE_COUNT] = {};
    selected[3] = selected[17] = selected[149] = true;
    const experiment_instances instances = experiment_instances::benchmark(selected);
    ASSERT_EQ(instances.entries().size(), 3u);
    EXPECT_EQ(instances.entries()[1].number, 17);
    EXPECT_EQ(instances.entries()[1].inst.name(), "ta018");
    EXPECT_EQ(instances.entries()[2].inst.name(), "tb150");
    EXPECT_EQ(instances.entries()[2].inst.reference(), 7549596);
    // The groups cover the whole benchmark and not just the three selected instances, so the last
    // group still starts at id 140.
    EXPECT_EQ(instances.groups().size(), 15u);
    EXPECT_EQ(instances.groups()[14].first, 140);
    EXPECT_EQ(instances.number_count(), INSTANCE_COUNT);
    // The lookup returns the position among the entries, here 2, and not the number 149.
    EXPECT_EQ(instances.index_named("tb150"), 2u);
}

// Names must match exactly: tai20_5#1 does not serve an instance named tai20_5. Mismatches in both
// directions are gathered into one warning per direction, with the names in order, while an
// impossible value throws.
TEST(ExperimentInstances, ReferencesGoToFileInstancesByNameAndEveryMismatchIsAWarning) {
    std::vector<instance> read;
    read.push_back(sized("ta001", 20, 5));
    read.push_back(sized("VFR10_5_1_Gap", 10, 5));
    read.push_back(sized("zeros", 3, 2, 0));
    read.push_back(sized("tai20_5", 20, 5));
    experiment_instances files = experiment_instances::from_files(std::move(read));
    // The third value is the line of the entry in the references file; it appears in messages such
    // as "refs.csv:7:" below.
    const std::vector<reference_entry> references = {
        {"ta001", 14953, 2}, {"zeros", 0, 3}, {"tai20_5#1", 14033, 4}, {"tai20_5#2", 15151, 5}};
    const std::vector<std::string> warnings = apply_references(files, references, "refs.csv");
    EXPECT_EQ(files.entries()[0].inst.reference(), 14953);
    EXPECT_EQ(files.entries()[1].inst.reference(), std::nullopt);
    EXPECT_EQ(files.entries()[2].inst.reference(), 0);  // all times zero: its flowtime is 0
    EXPECT_EQ(files.entries()[3].inst.reference(), std::nullopt);
    EXPECT_EQ(files.entries()[0].inst.time(19, 4), 1);  // the instance itself is unchanged
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "refs.csv: no reference for 2 instances: VFR10_5_1_Gap, tai20_5",
                            "refs.csv: 2 references match no instance: tai20_5#1, tai20_5#2",
                        }));

    // A benchmark instance keeps its stored reference; a differing one only warns.
    bool selected[INSTANCE_COUNT] = {};
    selected[0] = selected[1] = true;
    experiment_instances benchmark = experiment_instances::benchmark(selected);
    // The entry for ta002 raises no warning, as it agrees with the stored reference; 14954 for
    // ta001 is off by one and is reported with its line.
    EXPECT_EQ(apply_references(benchmark, {{"ta001", 14954, 7}, {"ta002", 16343, 8}}, "refs.csv"),
              (std::vector<std::string>{
                  "refs.csv:7: reference 14954 for ta001 differs from its stored reference 14953, which is kept"}));
    EXPECT_EQ(benchmark.entries()[0].inst.reference(), 14953);
    EXPECT_EQ(benchmark.entries()[0].inst.benchmark_id(), 0);

    // A reference of 0 fits only an instance whose flowtimes are all 0.
    experiment_instances one = experiment_instances::from_files({sized("x", 2, 2)});
    // The instance x has processing times of 1, so a flowtime of 0 is impossible. This is an error
    // and not a warning, unlike the same value for "zeros" above.
    EXPECT_EQ(message_of([&] {
                  apply_references(one, {{"x", 0, 4}}, "refs.csv");
              }),
              "refs.csv:4: expected a reference above 0 for x, whose processing times are not all zero, found 0");
}

// Fixture for loading from disk: files go below the scratch directory, and a test then points the
// options at them. Options and warnings are members, so they carry over between several loads
// within one test.
class LoadedInstances : public ::testing::Test {
protected:
    void SetUp() override { options.program_name = "tosken"; }
    std::string path(const std::string& name) const { return (scratch.path / name).string(); }
    // Creates missing parent directories, so names like "dir/x.txt" work. Binary mode keeps the
    // line breaks as given, and the temporary stream is closed at the end of the statement, so the
    // text is on disk before a load reads it.
    void write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::vector<std::string> names(const experiment_instances& instances) const {
        std::vector<std::string> found;
        for (const numbered_instance& entry : instances.entries()) found.push_back(entry.inst.name());
        return found;
    }
    scratch_directory scratch;
    experiment_options options = default_options();
    std::vector<std::string> warnings;
};

// Natural order compares digit runs as numbers, so 2 comes before 10, where plain character order
// would put VFR10_5_10_Gap first. The directory's files take the directory's place in the list,
// ahead of one.txt.
TEST_F(LoadedInstances, ADirectoryStandsForItsInstanceFilesInNaturalOrder) {
    write("dir/VFR10_5_10_Gap.txt", "2 1\n0 3\n0 4\n");
    write("dir/VFR10_5_2_Gap.txt", "1 2\n0 3 1 4\n");
    write("dir/references.csv", "name,flowtime\nVFR10_5_2_Gap,7\n");
    write("dir/rows.txt", "program,instance\n");  // the results file, whatever its name
    write("one.txt", "1 1\n0 5\n");
    options.instance_files = {path("dir"), path("one.txt")};
    options.references_file = path("dir/references.csv");
    // Because rows.txt lacks the .csv ending, it is left out only through being named here; read
    // as an instance, its text would be a fault.
    options.results_file = path("dir/rows.txt");
    const experiment_instances instances = load_experiment_instances(options, warnings);
    EXPECT_EQ(names(instances), (std::vector<std::string>{"VFR10_5_2_Gap", "VFR10_5_10_Gap", "one"}));
    // The reference follows the name, not the file order: 7 is the flowtime of the single job with
    // times 3 and 4.
    EXPECT_EQ(instances.entries()[0].inst.reference(), 7);
    EXPECT_EQ(warnings, (std::vector<std::string>{options.references_file +
                                                  ": no reference for 2 instances: VFR10_5_10_Gap, one"}));
}

TEST_F(LoadedInstances, FaultsAreOneMessageAndNothingIsRead) {
    write("good.txt", "1 1\n0 5\n");
    write("bad.txt", "2 2\n0 5 1 6\n0 5 2 6\n");
    write("comma,name.txt", "1 1\n0 5\n");
    write("csv/references.csv", "a,1\n");
    write("again/good.txt", "1 1\n0 7\n");
    write("zero_ref.csv", "good,0\n");
    // One load: the instance paths, the references path (empty for none) and the full text
    // expected from the exception.
    struct fault_case {
        std::vector<std::string> files;
        std::string references;
        std::string message;
    };
    // Line numbers in messages count from 1 and include the size line, while jobs and machines
    // count from 0. In bad.txt the third line is therefore job 1, whose second pair names machine
    // 2 where 1 is due.
    const fault_case cases[] = {
        {{path("bad.txt")}, "", path("bad.txt") + ":3: expected machine number 1 for job 1, found 2"},
        {{path("good.txt"), path("again/good.txt")},
         "",
         path("again/good.txt") + ": duplicate instance name good, already read from " + path("good.txt")},
        {{path("comma,name.txt")},
         "",
         path("comma,name.txt") + ": the instance name \"comma,name\" holds a comma, a double quote or a control "
                                  "character, which results and trace rows cannot hold; rename the file"},
        {{path("csv")},
         "",
         path("csv") + ": expected instance files in the directory, found only CSV files, those of --references, "
                       "--results or --trace and files runs leave beside their outputs (.lock, .resuming, "
                       ".before-resume)"},
        {{path("missing.txt")}, "", path("missing.txt") + ": no such file"},
        {{path("good.txt")},
         path("zero_ref.csv"),
         path("zero_ref.csv") + ":1: expected a reference above 0 for good, whose processing times are not all zero, "
                                "found 0"},
        {{path("good.txt")}, path("nowhere.csv"), path("nowhere.csv") + ": cannot be read: No such file or directory"},
    };
    // The options are shared by the cases, so both fields are set each time; otherwise a
    // references file from one case would leak into the next.
    for (const fault_case& c : cases) {
        options.instance_files = c.files;
        options.references_file = c.references;
        EXPECT_EQ(message_of([&] { load_experiment_instances(options, warnings); }), c.message);
    }
}

}  // namespace
}  // namespace fsb

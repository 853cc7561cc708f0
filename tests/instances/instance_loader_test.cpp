/*
 * Holds the benchmark instances against values kept outside the loader: a fixture with one line
 * per instance, a few sizes and times written out below, and the rule that some instances repeat
 * the leading machines of another. Each test asks instance::benchmark for an id and compares what
 * its accessors return. Two helpers bring one job's times and a comma-separated list into the same
 * vector form, so that both sides compare directly. The tests share no state, but the fixture test
 * needs the FSB_FIXTURE_DIR macro set when it is compiled.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "instances/instance.hpp"

namespace fsb {
namespace {

std::vector<int> times_of_job(const instance& inst, int j) {
    std::vector<int> t;
    for (int k = 0; k < inst.machines(); ++k) t.push_back(inst.time(static_cast<job_t>(j), k));
    return t;
}

// "54,79,16" gives {54, 79, 16} and an empty text gives no values. An item that is not a number
// makes std::stoi throw, which fails the calling test.
std::vector<int> parse_list(const std::string& text) {
    std::vector<int> values;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) values.push_back(std::stoi(item));
    return values;
}

TEST(InstanceLoader, EveryInstanceMatchesItsChecksums) {
    std::ifstream in(FSB_FIXTURE_DIR "/instance_checksums.txt");
    ASSERT_TRUE(in) << "missing fixture";
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::stringstream fields(line);
        int id, n, m;
        long long reference, sum_expected, weighted_expected;
        std::string first, last;
        fields >> id >> n >> m >> reference >> sum_expected >> weighted_expected >> first >> last;
        SCOPED_TRACE("instance " + std::to_string(id));
        const instance inst = instance::benchmark(id);
        // The sizes are asserted, not just expected, because the loops below index all_times()
        // with the fixture's n and m.
        ASSERT_EQ(inst.jobs(), n);
        ASSERT_EQ(inst.machines(), m);
        EXPECT_EQ(inst.reference(), reference);
        EXPECT_EQ(inst.benchmark_id(), id);
        long long sum = 0, weighted = 0;
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < m; ++k) {
                const long long p = inst.all_times()[static_cast<std::size_t>(j) * m + k];
                sum += p;
                // Each time is weighted by its position counted from 1, so times that changed
                // places are noticed although their plain sum stays equal: 54, 79 gives 54 + 158 =
                // 212, while 79, 54 gives 79 + 108 = 187.
                weighted = (weighted + (static_cast<long long>(j) * m + k + 1) * p) % 2147483647;
            }
        EXPECT_EQ(sum, sum_expected);
        EXPECT_EQ(weighted, weighted_expected);
        EXPECT_EQ(times_of_job(inst, 0), parse_list(first));
        EXPECT_EQ(times_of_job(inst, n - 1), parse_list(last));
        ++checked;
    }
    // Without this count a fixture that is empty or cut short would pass with little or nothing
    // compared.
    EXPECT_EQ(checked, 150);
}

TEST(InstanceLoader, KnownInstances) {
    const instance first = instance::benchmark(0);
    EXPECT_EQ(first.jobs(), 20);
    EXPECT_EQ(first.machines(), 5);
    EXPECT_EQ(first.reference(), 14953);
    EXPECT_EQ(times_of_job(first, 0), (std::vector<int>{54, 79, 16, 66, 58}));
    EXPECT_EQ(times_of_job(first, 19), (std::vector<int>{94, 77, 40, 31, 28}));

    const instance last = instance::benchmark(149);
    EXPECT_EQ(last.jobs(), 500);
    EXPECT_EQ(last.machines(), 10);
    EXPECT_EQ(last.reference(), 7549596);
    EXPECT_EQ(times_of_job(last, 499), (std::vector<int>{4, 71, 86, 29, 68, 1, 56, 75, 52, 39}));
    EXPECT_EQ(instance::benchmark(119).reference(), 8849551);
}

TEST(InstanceLoader, DerivedInstancesTakeTheFirstMachines) {
    struct derived_case {
        int derived, source, machines;
    };
    for (const derived_case c : {derived_case{120, 90, 5}, derived_case{129, 99, 5}, derived_case{130, 110, 5},
                                 derived_case{140, 110, 10}, derived_case{149, 119, 10}}) {
        const instance source_instance = instance::benchmark(c.source);
        const int n = source_instance.jobs();
        std::vector<int> source;
        // Flattened job by job, the same layout as all_times(), so one vector comparison covers
        // every job and machine.
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < c.machines; ++k) source.push_back(source_instance.time(static_cast<job_t>(j), k));
        const instance derived_instance = instance::benchmark(c.derived);
        ASSERT_EQ(derived_instance.jobs(), n);
        ASSERT_EQ(derived_instance.machines(), c.machines);
        const std::vector<int> derived(derived_instance.all_times().begin(), derived_instance.all_times().end());
        EXPECT_EQ(derived, source) << c.derived;
    }
}

TEST(InstanceLoader, IdsOutsideTheSetAreRefused) {
    // 150 is the first id past the last one, 149. The negative ids include -1, which instances
    // built from given data report as their benchmark_id().
    for (int bad : {150, -5, -1, -10, 1000, -2147483647}) EXPECT_THROW(instance::benchmark(bad), instance_error) << bad;
}

// The larger instance is loaded first and stays alive, so times carried over from it would show in
// the size of the smaller: 20 jobs x 5 machines are 100 times.
TEST(InstanceLoader, EachInstanceHoldsOnlyItsOwnTimes) {
    const instance large = instance::benchmark(110);
    const instance small = instance::benchmark(0);
    EXPECT_EQ(small.all_times().size(), 100u);
    EXPECT_EQ(large.all_times().size(), 10000u);
}

}  // namespace
}  // namespace fsb

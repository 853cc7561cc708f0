/*
 * Checks load_instance, which writes a benchmark instance into the globals job_count,
 * machine_count, reference_flowtime and proc_time. A fixture of checksums covers the whole set,
 * and spot checks, derived instances, refused ids and leftovers of a larger instance cover the
 * rest. Every load overwrites the same storage, so a test that compares two instances must copy
 * the first before loading the second.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "instances/current_instance.hpp"

namespace fsb {
namespace {

// proc_time is packed job by job with machine_count as the stride, so this reads the right times
// only for the instance loaded last.
std::vector<int> times_of_job(int j) {
    std::vector<int> t;
    for (int k = 0; k < machine_count; ++k) t.push_back(proc_time[j * machine_count + k]);
    return t;
}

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
        // The sizes below are asserted, not just expected, because n and m then drive the indexing
        // into proc_time.
        load_instance(id);
        ASSERT_EQ(job_count, n);
        ASSERT_EQ(machine_count, m);
        EXPECT_EQ(reference_flowtime, reference);
        long long sum = 0, weighted = 0;
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < m; ++k) {
                const long long p = proc_time[j * m + k];
                sum += p;
                // The weight is the 1-based place in the job-major list, so job 1 on machine 0 of
                // a five-machine instance counts 6 times. This catches swapped times that leave
                // the plain sum unchanged. Reducing at each step keeps the running value small.
                weighted = (weighted + (static_cast<long long>(j) * m + k + 1) * p) % 2147483647;
            }
        EXPECT_EQ(sum, sum_expected);
        EXPECT_EQ(weighted, weighted_expected);
        EXPECT_EQ(times_of_job(0), parse_list(first));
        EXPECT_EQ(times_of_job(n - 1), parse_list(last));
        ++checked;
    }
    // Without this count a shortened or empty fixture would pass unnoticed.
    EXPECT_EQ(checked, 150);
}

TEST(InstanceLoader, KnownInstances) {
    load_instance(0);
    EXPECT_EQ(job_count, 20);
    EXPECT_EQ(machine_count, 5);
    EXPECT_EQ(reference_flowtime, 14953);
    EXPECT_EQ(times_of_job(0), (std::vector<int>{54, 79, 16, 66, 58}));
    EXPECT_EQ(times_of_job(19), (std::vector<int>{94, 77, 40, 31, 28}));

    load_instance(149);
    EXPECT_EQ(job_count, 500);
    EXPECT_EQ(machine_count, 10);
    EXPECT_EQ(reference_flowtime, 7549596);
    EXPECT_EQ(times_of_job(499), (std::vector<int>{4, 71, 86, 29, 68, 1, 56, 75, 52, 39}));
    load_instance(119);
    EXPECT_EQ(reference_flowtime, 8849551);
}

TEST(InstanceLoader, DerivedInstancesTakeTheFirstMachines) {
    struct derived_case { int derived, source, machines; };
    for (const derived_case c : {derived_case{120, 90, 5}, derived_case{129, 99, 5},
                                 derived_case{130, 110, 5}, derived_case{140, 110, 10},
                                 derived_case{149, 119, 10}}) {
        load_instance(c.source);
        const int n = job_count, m = machine_count;
        // Copied before the second load, which overwrites proc_time. The stride changes too: job 1
        // starts at index m in the source but at index c.machines in the derived instance.
        std::vector<int> source;
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < c.machines; ++k) source.push_back(proc_time[j * m + k]);
        load_instance(c.derived);
        ASSERT_EQ(job_count, n);
        ASSERT_EQ(machine_count, c.machines);
        std::vector<int> derived(proc_time, proc_time + n * c.machines);
        EXPECT_EQ(derived, source) << c.derived;
    }
}

TEST(InstanceLoader, IdsOutsideTheSetLeaveTheInstanceUnchanged) {
    for (int bad : {150, -5, -1, -10, 1000, -2147483647}) {
        // Loaded again for each bad id, so a failure with one id cannot carry over to the next.
        load_instance(7);
        // The whole storage is compared, not just the 20 x 5 times in use, so a partial write
        // beyond them would show as well.
        const std::vector<proc_time_t> before(proc_time, proc_time + MAX_JOBS * MAX_MACHINES);
        load_instance(bad);
        EXPECT_EQ(job_count, 20) << bad;
        EXPECT_EQ(machine_count, 5) << bad;
        EXPECT_EQ(reference_flowtime, 15193) << bad;
        EXPECT_EQ(std::vector<proc_time_t>(proc_time, proc_time + MAX_JOBS * MAX_MACHINES), before) << bad;
    }
}

TEST(InstanceLoader, SmallInstanceAfterLargeKeepsStaleTail) {
    load_instance(110);
    // Index 100 is the first entry beyond the 20 x 5 times of instance 0. Loading does not clear
    // it, so readers must stay within job_count * machine_count.
    const proc_time_t stale = proc_time[100];
    load_instance(0);
    EXPECT_EQ(proc_time[100], stale);
}

}  // namespace
}  // namespace fsb

// The split of a run into shares: every pair in one share, the largest
// pairs first, each to the lightest share, the same on every call.

#include "experiment/run_shares.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "experiment/experiment_instances.hpp"

namespace fsb {
namespace {

TEST(RunShares, PairsGoLargestFirstToTheLightestShare) {
    bool selected[INSTANCE_COUNT] = {};
    for (const int id : {0, 1, 30, 60, 90, 110}) selected[id] = true;  // 20x5, 20x5, 50x5, 100x5, 200x10, 500x20
    const experiment_instances instances = experiment_instances::benchmark(selected);
    const experiment_plan plan = plan_of(instances, 2);
    const std::vector<replication_task> tasks = plan_tasks(plan);
    const std::vector<int> share = share_of_tasks(plan, 3);
    ASSERT_EQ(share.size(), tasks.size());
    EXPECT_EQ(share, share_of_tasks(plan, 3));
    std::vector<std::int64_t> load(3, 0);
    for (std::size_t t = 0; t < tasks.size(); ++t) {
        ASSERT_GE(share[t], 0);
        ASSERT_LT(share[t], 3);
        const instance& inst = plan.instances[tasks[t].instance]->inst;
        load[static_cast<std::size_t>(share[t])] += std::int64_t{inst.jobs()} * inst.machines();
    }
    // The two 500 x 20 replications (10000 each) go to shares 1 and 2, both
    // 200 x 10 ones (2000) to share 3, and the rest fills share 3 first.
    EXPECT_EQ(share[10], 0);
    EXPECT_EQ(share[11], 1);
    EXPECT_EQ(share[8], 2);
    EXPECT_EQ(share[9], 2);
    EXPECT_EQ(load, (std::vector<std::int64_t>{10000, 10000, 2000 + 2000 + 2 * 500 + 2 * 250 + 4 * 100}));
    EXPECT_EQ(share_of_tasks(plan, 1), std::vector<int>(tasks.size(), 0));
}

TEST(RunShares, TheDryRunPlanGivesEachSharesBudgetAndTheChosenSharesPairs) {
    bool selected[INSTANCE_COUNT] = {};
    for (const int id : {0, 110}) selected[id] = true;  // 20 x 5 and 500 x 20
    const experiment_instances instances = experiment_instances::benchmark(selected);
    const experiment_plan plan = plan_of(instances, 2);
    experiment_options options = default_options();
    options.program_name = "tosken";
    options.shares = 2;
    options.share = 2;
    options.jobs = 2;
    // 500 x 20 x 100 ms = 1000 s, 20 x 5 x 100 ms = 10 s; share 2 has one of
    // each, two workers: no shorter than the longer of them.
    EXPECT_EQ(share_plan(plan, options),
              "tosken --dry-run: 4 replications in 2 shares; nothing is run\n"
              "share 1/2: 2 replications, weight 10100, time budget 0h 16m 50s, expected wall time about 0h 16m 40s\n"
              "share 2/2: 2 replications, weight 10100, time budget 0h 16m 50s, expected wall time about 0h 16m 40s\n"
              "share 2/2 runs:\n"
              "  ta001 replication 1 (20 x 5)\n"
              "  ta111 replication 1 (500 x 20)\n");
    options.share = 0;
    options.shares = 0;
    options.iterations = 7;
    EXPECT_EQ(share_plan(plan, options),
              "tosken --dry-run: 4 replications in 1 share; nothing is run\n"
              "share 1/1: 4 replications, weight 20200, 7 iterations each (no time to expect)\n");
    // Budgets below a second as they are, the tiniest too.
    options.iterations = 0;
    options.time_factor = 0.0025;
    EXPECT_EQ(share_plan(plan, options),
              "tosken --dry-run: 4 replications in 1 share; nothing is run\n"
              "share 1/1: 4 replications, weight 20200, time budget 50.5 ms, expected wall time about 25.25 ms\n");
    options.time_factor = 1e-320;
    EXPECT_NE(share_plan(plan, options).find("time budget 2.0"), std::string::npos) << share_plan(plan, options);

    // --jobs J --threads T: J x T cores. On the wall clock a replication
    // takes its budget whatever its threads; a CPU budget is shared by them,
    // so at best it takes its budget over T.
    options.time_factor = 100.0;
    options.threads = 4;
    EXPECT_EQ(share_plan(plan, options),
              "tosken --dry-run: 4 replications in 1 share; nothing is run\n"
              "each share uses 2 x 4 = 8 cores (--jobs x --threads)\n"
              "share 1/1: 4 replications, weight 20200, time budget 0h 33m 40s, expected wall time about 0h 16m 50s\n");
    options.clock = budget_clock::cpu;
    EXPECT_EQ(share_plan(plan, options),
              "tosken --dry-run: 4 replications in 1 share; nothing is run\n"
              "each share uses 2 x 4 = 8 cores (--jobs x --threads); a CPU budget counts every thread of its "
              "replication, so the wall times below are the shortest, with every thread busy throughout\n"
              "share 1/1: 4 replications, weight 20200, time budget 0h 33m 40s, expected wall time about 0h 04m 13s\n");
}

// More shares than pairs: each pair has a share of its own, in the order
// the split takes them, and the shares past them stay empty; the plan of
// the most shares allowed is made in memory of the pairs.
TEST(RunShares, SharesPastThePairsStayEmpty) {
    bool selected[INSTANCE_COUNT] = {};
    for (const int id : {0, 110}) selected[id] = true;  // 20 x 5 and 500 x 20
    const experiment_instances instances = experiment_instances::benchmark(selected);
    const experiment_plan plan = plan_of(instances, 1);
    EXPECT_EQ(share_of_tasks(plan, MAX_SHARES), (std::vector<int>{1, 0}));
    experiment_options options = default_options();
    options.program_name = "ig";
    options.shares = 4;
    options.share = 3;
    options.iterations = 2;
    EXPECT_EQ(share_plan(plan, options),
              "ig --dry-run: 2 replications in 4 shares; nothing is run\n"
              "share 1/4: 1 replications, weight 10000, 2 iterations each (no time to expect)\n"
              "share 2/4: 1 replications, weight 100, 2 iterations each (no time to expect)\n"
              "share 3/4: 0 replications, weight 0, 2 iterations each (no time to expect)\n"
              "share 4/4: 0 replications, weight 0, 2 iterations each (no time to expect)\n"
              "share 3/4 runs:\n");
    options.shares = MAX_SHARES;
    options.share = MAX_SHARES;
    const std::string most = share_plan(plan, options);
    EXPECT_EQ(std::count(most.begin(), most.end(), '\n'), MAX_SHARES + 2);
    EXPECT_NE(most.find("share 100000/100000: 0 replications, weight 0,"), std::string::npos);
}

}  // namespace
}  // namespace fsb

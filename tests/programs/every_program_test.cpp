// What every program of the table does alike, whatever its search.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "instances/instance.hpp"
#include "programs/program_table.hpp"
#include "search/solve.hpp"

namespace fsb {
namespace {

// A solve whose token is set before it starts ends in its construction,
// cancelled, and reports no improvement: nothing half-made reaches a trace.
TEST(EveryProgram, ATokenSetBeforeTheStartEndsTheSolveInItsConstruction) {
    for (const program* entry : program_table()) {
        const std::atomic<bool> stop{true};
        int reported = 0;
        solve_settings settings;
        settings.budget = {1000000, 0.0};
        settings.cancel = &stop;
        settings.on_improvement = [&reported](const improvement&) { ++reported; };
        const solve_result result = entry->search(entry->defaults())(instance::benchmark(110), settings);
        EXPECT_TRUE(result.cancelled) << entry->name;
        EXPECT_EQ(reported, 0) << entry->name;
        EXPECT_EQ(result.steps, 0) << entry->name;
    }
}

// The steps a solve reports are the ones it completed: an iteration budget
// of N reports N, and a time budget reports the count S whose iteration
// budget gives the same result, so that a timed result can be rerun.
TEST(EveryProgram, TheStepsReportedAreTheStepsCompleted) {
    const instance inst = instance::benchmark(3);
    for (const program* entry : program_table()) {
        const replication_search search = entry->search(entry->defaults());
        for (const std::int32_t iterations : {1, 4}) {
            solve_settings counted;
            counted.budget = {iterations, 0.0};
            EXPECT_EQ(search(inst, counted).steps, iterations) << entry->name;
        }
        // One millisecond per reading: the budget runs out after a handful
        // of steps, whatever the machine's speed.
        solve_settings timed;
        timed.budget = {0, 60.0};
        timed.clock = [readings = std::uint64_t{0}]() mutable { return readings++; };
        const solve_result by_time = search(inst, timed);
        ASSERT_GT(by_time.steps, 1) << entry->name;
        solve_settings rerun;
        rerun.budget = {static_cast<std::int32_t>(by_time.steps), 0.0};
        const solve_result by_count = search(inst, rerun);
        EXPECT_EQ(by_count.sequence, by_time.sequence) << entry->name;
        EXPECT_EQ(by_count.steps, by_time.steps) << entry->name;
    }
}

}  // namespace
}  // namespace fsb

#include "search/search_clock.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace fsb {
namespace {

// A clock whose readings the test sets; every reading is counted.
struct manual_ticks {
    std::uint64_t now = 0;
    int readings = 0;
};

// The returned source shares ownership of the ticks, so a test can change now after handing the
// source over, and a temporary passed in lives as long as the source does.
tick_source ticks_of(const std::shared_ptr<manual_ticks>& ticks) {
    return [ticks] {
        ++ticks->readings;
        return ticks->now;
    };
}

TEST(SearchClock, ThreadCpuTicksCountOnlyTheCallingThreadsWork) {
    // This thread works until its own CPU clock has advanced 50 ms; a thread
    // started afterwards has done next to nothing, so its reading lies below.
    // The wall clock, or the process's CPU clock, would read more there.
    const std::uint64_t start = thread_cpu_milliseconds();
    // Being volatile, the additions cannot be optimised away.
    volatile std::uint64_t work = 0;
    while (thread_cpu_milliseconds() < start + 50) work = work + 1;
    const std::uint64_t busy = thread_cpu_milliseconds();
    // Starts equal to busy, so the strict comparison below fails unless the new thread stores a
    // lower reading. The join makes that store complete before it is read.
    std::uint64_t fresh = busy;
    std::thread([&fresh] { fresh = thread_cpu_milliseconds(); }).join();
    EXPECT_LT(fresh, busy);
    EXPECT_GE(thread_cpu_milliseconds(), busy);
}

TEST(SearchClock, IterationBudgetCountsPassesAndNeverReadsTheClock) {
    auto ticks = std::make_shared<manual_ticks>();
    ticks->now = 5000;
    search_clock clock(ticks_of(ticks), {3, 1.0});
    EXPECT_EQ(clock.start_tick(), 5000.0);
    ticks->now = 1000000;  // far past the time limit
    const int readings = ticks->readings;
    EXPECT_EQ(clock.steps_done(), 0);
    EXPECT_TRUE(clock.allows_another_pass(0));
    EXPECT_TRUE(clock.allows_another_pass(2));
    EXPECT_EQ(clock.steps_done(), 2);  // the steps are what the last test was told
    EXPECT_FALSE(clock.allows_another_pass(3));
    EXPECT_EQ(clock.steps_done(), 3);
    EXPECT_EQ(ticks->readings, readings);
}

TEST(SearchClock, TimeBudgetAllowsAPassWhileTheLimitExceedsTheElapsedTime) {
    auto ticks = std::make_shared<manual_ticks>();
    ticks->now = 100;
    search_clock clock(ticks_of(ticks), {0, 250.0});
    struct tick_case {
        std::uint64_t now;
        bool allowed;
    };
    for (const tick_case c :
         {tick_case{100, true}, tick_case{349, true}, tick_case{350, false}, tick_case{900, false}}) {
        ticks->now = c.now;
        const int readings = ticks->readings;
        EXPECT_EQ(clock.allows_another_pass(1000000), c.allowed) << c.now;
        EXPECT_EQ(ticks->readings, readings + 1) << c.now;  // one reading per test
    }
}

TEST(SearchClock, CancellationEndsEitherBudget) {
    std::atomic<bool> cancel{false};
    search_clock counted(ticks_of(std::make_shared<manual_ticks>()), {10, 0.0}, &cancel);
    search_clock timed(ticks_of(std::make_shared<manual_ticks>()), {0, 1000.0}, &cancel);
    EXPECT_TRUE(counted.allows_another_pass(0));
    EXPECT_TRUE(timed.allows_another_pass(0));
    EXPECT_FALSE(counted.cancelled());
    cancel = true;
    EXPECT_TRUE(counted.cancelled());
    EXPECT_FALSE(counted.allows_another_pass(0));
    EXPECT_FALSE(timed.allows_another_pass(0));
}

TEST(SearchClock, RecordBestStampsTheTickAndTellsTheObserver) {
    auto ticks = std::make_shared<manual_ticks>();
    ticks->now = 1000;
    std::vector<improvement> told;
    // The 1 ms limit has long passed at both recordings below: record_best does not depend on the
    // budget. The observer gets times relative to the start (1250 - 1000 = 250), while
    // best_found_tick stays on the source's own scale.
    search_clock clock(ticks_of(ticks), {0, 1.0}, nullptr, [&told](const improvement& i) { told.push_back(i); });
    EXPECT_EQ(clock.best_found_tick(), 1000.0);  // nothing found yet: the start
    ticks->now = 1250;
    clock.record_best(0, 900);
    ticks->now = 4000;
    clock.record_best(7, 850);
    EXPECT_EQ(clock.best_found_tick(), 4000.0);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].elapsed_ms, 250.0);
    EXPECT_EQ(told[0].step, 0);
    EXPECT_EQ(told[0].flowtime, 900);
    EXPECT_EQ(told[1].elapsed_ms, 3000.0);
    EXPECT_EQ(told[1].step, 7);
    EXPECT_EQ(told[1].flowtime, 850);

    search_clock unobserved(ticks_of(ticks), {0, 1.0});
    ticks->now = 4100;
    unobserved.record_best(1, 1);  // no observer: nobody to tell
    EXPECT_EQ(unobserved.best_found_tick(), 4100.0);
}

TEST(SearchClock, AnEmptyTickSourceIsTheSteadyClock) {
    search_clock clock(tick_source{}, {0, 1.0e9});
    EXPECT_GT(clock.now(), 0.0);
    EXPECT_TRUE(clock.allows_another_pass(0));
}

}  // namespace
}  // namespace fsb

// What every program of the table does alike, whatever its search.

#include <gtest/gtest.h>

#include <atomic>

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
    }
}

}  // namespace
}  // namespace fsb

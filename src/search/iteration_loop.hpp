#pragma once
// The loop of a search that keeps its best solution itself: the start's
// best recorded as step 0, then iterations until the clock's budget is
// spent, one record after every iteration that improved the best, so that
// it carries the iteration's final best.

#include <cstdint>

#include "search/search_clock.hpp"
#include "search/solution.hpp"
#include "types.hpp"

namespace fsb {

// iterate() runs one iteration, which may improve best.
template <typename iteration>
void run_iterations(search_clock& clock, const solution& best, iteration&& iterate) {
    // A start the token cut short has no value to report.
    if (clock.cancelled()) return;
    flowtime_t recorded = best.flowtime();
    clock.record_best(0, recorded);
    std::int64_t iterations = 0;
    do {
        iterate();
        ++iterations;
        if (best.flowtime() < recorded) {
            recorded = best.flowtime();
            clock.record_best(iterations, recorded);
        }
    } while (clock.allows_another_pass(iterations));
}

}  // namespace fsb

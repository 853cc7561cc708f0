/*
 * Turns an instance's size into milliseconds: 100 jobs on 20 machines at the default factor give
 * 200000.
 */
#include "search/time_budget.hpp"

#include <cstdint>

namespace fsb {

double replication_budget_ms(position_t jobs, position_t machines, double time_factor) {
    return static_cast<double>(static_cast<std::int64_t>(machines) * jobs) * time_factor;
}

double default_budget_ms(const instance& inst) {
    return replication_budget_ms(inst.jobs(), inst.machines(), DEFAULT_TIME_FACTOR);
}

}  // namespace fsb

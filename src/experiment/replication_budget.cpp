#include "experiment/replication_budget.hpp"

#include <cstdint>

#include "experiment/text_format.hpp"

namespace fsb {

double replication_budget_ms(position_t jobs, position_t machines, double time_factor) {
    return static_cast<double>(static_cast<std::int64_t>(machines) * jobs) * time_factor;
}

// Written as a negation so that a NaN budget fails too.
std::string budget_problem(position_t jobs, position_t machines, double time_factor) {
    const double budget = replication_budget_ms(jobs, machines, time_factor);
    if (budget < MAX_BUDGET_MS) return {};
    std::string problem;
    append_format(
        problem,
        "a budget of %d x %d x %g ms for a %d x %d instance is not a number of milliseconds below a year (%.0f)",
        machines, jobs, time_factor, jobs, machines, MAX_BUDGET_MS);
    return problem;
}

}  // namespace fsb

#include "experiment/replication_budget.hpp"

#include "experiment/text_format.hpp"
#include "search/time_budget.hpp"

namespace fsb {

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

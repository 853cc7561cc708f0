#pragma once
// The limit of a replication's time budget (search/time_budget.hpp): a
// factor whose budget is no finite number of milliseconds below a year
// (1e308, say) gives no budget at all: the run would never end, and every
// time derived from it would be meaningless.

#include <string>

#include "types.hpp"

namespace fsb {

inline constexpr double MAX_BUDGET_MS = 31536000000.0;  // one year

// Empty when the budget of an instance of jobs x machines under time_factor
// is below MAX_BUDGET_MS, else the problem, naming the size.
std::string budget_problem(position_t jobs, position_t machines, double time_factor);

}  // namespace fsb

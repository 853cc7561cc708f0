#pragma once
// The iterated greedy's replication: its start, then its iterations until
// the budget is spent.

#include "instances/instance.hpp"
#include "iteratedgreedy/ig_parameters.hpp"
#include "search/solve.hpp"

namespace fsb {

// One replication of ig on inst; the result is the best solution met.
solve_result solve(const instance& inst, const ig_parameters& params, const solve_settings& settings);

}  // namespace fsb

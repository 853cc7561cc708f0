#pragma once
// varnel's replication: the population set up from the multi-start
// construction and random permutations, then the population search until the
// budget is spent.

#include "instances/instance.hpp"
#include "population/varnel_context.hpp"
#include "population/varnel_parameters.hpp"
#include "search/solve.hpp"

namespace fsb {

// init_population, then population_search, on a fresh context.
void varnel_replication(varnel_context& ctx);

// One replication of varnel on inst; the result is the best sequence met.
solve_result solve(const instance& inst, const varnel_parameters& params, const solve_settings& settings);

}  // namespace fsb

#pragma once
// varnel's improvement phase. Each iteration makes four candidates (from the
// best sequence, from random members, by relinking, by randomized
// construction); each may replace a member and improve the best.

#include "population/varnel_context.hpp"
#include "types.hpp"

namespace fsb {

// Puts candidate (with its total flowtime value) into member slot k when it is
// strictly better than that member, and into the best sequence when it is
// also strictly better than the best.
void offer_to_member(varnel_context& ctx, const job_t* candidate, flowtime_t value, position_t k);

// One iteration: best-based phase, member-based phase, relinking and
// construction, in that order, each seeing what the previous ones changed.
void population_iteration(varnel_context& ctx);

// Runs iterations until the budget test fails after one (so at least one
// runs); records the best at the start and after every iteration that
// improved it. Requires the population and the best set up.
void population_search(varnel_context& ctx);

// varnel's replication on a fresh context: the population set up from the
// multi-start construction and random permutations (init_population), then
// population_search until the budget is spent.
void varnel_replication(varnel_context& ctx);

}  // namespace fsb

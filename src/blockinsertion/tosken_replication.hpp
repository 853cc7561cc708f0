#pragma once
// tosken's replication: the multi-start construction, then the
// block-insertion search from it.

#include "blockinsertion/tosken_context.hpp"
#include "blockinsertion/tosken_parameters.hpp"
#include "instances/instance.hpp"
#include "search/solve.hpp"

namespace fsb {

// The construction into the current solution and the reference sequence,
// then block_insertion_search, on a fresh context. Leaves the result in the
// current solution.
void tosken_replication(tosken_context& ctx);

// One replication of tosken on inst.
solve_result solve(const instance& inst, const tosken_parameters& params, const solve_settings& settings);

}  // namespace fsb

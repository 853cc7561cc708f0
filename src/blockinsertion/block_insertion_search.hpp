#pragma once
// tosken's metaheuristic: passes over block sizes 1 to the largest block,
// each iteration a block move, a referenced local search and an acceptance
// test, until the budget is spent.

#include <algorithm>

#include "blockinsertion/tosken_context.hpp"
#include "types.hpp"

namespace fsb {

// The largest block a pass moves: the parameter, but below the number of
// jobs, because a block move needs a partial sequence to put the block back
// into. A single job leaves no block at all (0), so its passes are empty.
inline position_t largest_pass_block(position_t largest_block, position_t jobs) {
    return std::min(largest_block, jobs - 1);
}

// One pass on the current solution: block sizes from 1 up, each size
// repeated for as long as its candidates strictly improve, so a pass ends
// after exactly largest_pass_block iterations that did not. Every strictly
// improving candidate also becomes the reference sequence.
void block_insertion_pass(tosken_context& ctx, double temperature);

// Requires the current solution set to the start solution and the reference
// sequence a copy of it. The budget is tested only after a pass, so at least
// one pass runs. Records the best at the start and whenever a pass ends on a
// current solution better than the incumbent; on return the current solution
// is the best of those (the start solution, or a later one of equal value).
void block_insertion_search(tosken_context& ctx);

// tosken's replication on a fresh context: the multi-start construction
// into the current solution and the reference sequence, then
// block_insertion_search from it. Leaves the result in the current solution.
void tosken_replication(tosken_context& ctx);

}  // namespace fsb

#pragma once
// tosken's metaheuristic: passes over block sizes 1 to the largest block,
// each iteration a block move, a referenced local search and an acceptance
// test, until the budget is spent.

#include "blockinsertion/tosken_context.hpp"

namespace fsb {

// One pass on the current solution: block sizes from 1 up, each size
// repeated for as long as its candidates strictly improve, so a pass ends
// after exactly largest_block iterations that did not. Every strictly
// improving candidate also becomes the reference sequence.
void block_insertion_pass(tosken_context& ctx, double temperature);

// Requires the current solution set to the start solution and the reference
// sequence a copy of it. The budget is tested only after a pass, so at least
// one pass runs. Records the best at the start and whenever a pass ends on a
// current solution better than the incumbent; on return the current solution
// is the best of those (the start solution, or a later one of equal value).
void block_insertion_search(tosken_context& ctx);

}  // namespace fsb

#pragma once
// tosken's metaheuristic: passes over block sizes 1 to MAX_BLOCK_SIZE, each
// iteration a block move, a referenced local search and an acceptance test,
// until the budget is spent.
//
// While the search runs, best_sequence and best_flowtime hold its current
// solution, which an accepted worse candidate can make worse; when it
// returns they hold the best solution recorded at the end of a pass (or the
// start solution), and best_found_tick the time it was recorded.

namespace fsb {

inline constexpr int MAX_BLOCK_SIZE = 16;

// One pass on the current solution: block sizes from 1 up, each size
// repeated for as long as its candidates strictly improve, so a pass ends
// after exactly MAX_BLOCK_SIZE iterations that did not. Every strictly
// improving candidate also becomes reference_sequence.
void block_insertion_pass(double temperature);

// Requires the instance loaded, the run clock set, best_sequence and
// best_flowtime holding the start solution and reference_sequence a copy of
// it. The budget is tested only after a pass, so at least one pass runs.
void block_insertion_search();

}  // namespace fsb

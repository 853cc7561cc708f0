#pragma once
// The iterated greedy: a start by insertion in decreasing order of total
// processing time and a local search; then, until the budget is spent,
// iterations of destruction (d jobs taken out at random), construction
// (each put back at its best position), the same local search, and an
// acceptance test (a worse result with the exponential probability of the
// loss at tosken's temperature). Every insertion is the fast exact scan of
// the evaluation layer: positions upward, strictly lower values win, so of
// equal positions the earliest is taken.

#include "iteratedgreedy/ig_context.hpp"
#include "types.hpp"

namespace fsb {

// Inserts job into seq[0..length-1] at the position of least total
// flowtime of the length + 1 jobs (the earliest of equal ones); returns
// that flowtime. seq has room for length + 1 jobs.
flowtime_t insert_at_best_position(ig_context& ctx, job_t* seq, position_t length, job_t job);

// The local search: rounds until one brings no improvement; a round visits
// the job ids in a new random order (Fisher-Yates from the stream), takes
// each out and puts it back at its best position in the sequence without
// it, keeping the move only when the total flowtime is strictly lower.
// seq holds jobs() jobs of total flowtime value; returns the new value.
flowtime_t insertion_local_search(ig_context& ctx, job_t* seq, flowtime_t value);

// The start solution into the current and the best one.
void ig_start(ig_context& ctx);

// One iteration: destruction, construction, local search, acceptance.
void ig_iteration(ig_context& ctx);

// ig_start, then iterations until the clock's budget is spent; the best
// solution is the result.
void iterated_greedy(ig_context& ctx);

}  // namespace fsb

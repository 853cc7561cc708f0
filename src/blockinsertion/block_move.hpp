#pragma once
// The perturbation of tosken: a block of consecutive jobs of the current
// solution (best_sequence) is taken out at a random place and put back whole,
// in its own order, at the best of a few randomly drawn places.

#include <cstdint>

#include "types.hpp"

namespace fsb {

// The number of insertion trials of the last block_move call minus one.
// Written and read only by block_move.
extern thread_local constinit std::int32_t block_trial_bound;

// Requires 1 <= block_size <= job_count - 1. Writes all job_count entries of
// out and returns their total flowtime, which may be worse than the current
// solution's. Draws block_trial_bound + 2 numbers; overwrites departure_prefix.
flowtime_t block_move(std::int32_t block_size, job_t* out);

}  // namespace fsb

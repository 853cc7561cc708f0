#pragma once
// The perturbation of tosken: a block of consecutive jobs of the current
// solution is taken out at a random place and put back whole, in its own
// order, at the best of a few randomly drawn places.

#include "evaluation/departure_cache.hpp"
#include "instances/random_stream.hpp"
#include "types.hpp"

namespace fsb {

// The number of insertion trials of a block move minus one: the partial
// length times trial_fraction, truncated toward zero.
inline position_t block_trial_bound(position_t partial_length, double trial_fraction) {
    return static_cast<position_t>(partial_length * trial_fraction);
}

// Moves a block of block_size jobs of current (the cache's jobs() jobs),
// 1 <= block_size <= jobs() - 1. Writes all jobs() entries of out (not
// current) and returns their total flowtime, which may be worse than
// current's. Draws block_trial_bound + 2 numbers; overwrites the cache's
// rows.
flowtime_t block_move(departure_cache& cache, random_stream& rng, double trial_fraction, const job_t* current,
                      position_t block_size, job_t* out);

}  // namespace fsb

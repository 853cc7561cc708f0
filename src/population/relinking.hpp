#pragma once
// The relinking step of the population search: a walk by exchanges from a
// member to best_sequence, left to right, and the choice of one sequence on
// or near that walk as a new candidate.

#include "types.hpp"

namespace fsb {

// member: a permutation of the same jobs as best_sequence (read only).
// Writes the chosen sequence into out and returns its total flowtime. The
// only draws are those of the random insertion moves made when the walk
// offers nothing but sequences no better than best_sequence.
flowtime_t relink_toward_best(const job_t* member, job_t* out);

}  // namespace fsb

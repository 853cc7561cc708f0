#pragma once
// The randomized greedy that builds a fresh candidate for the population
// search: one draw of the mixing weight per evaluated candidate.

#include <cstdint>

#include "types.hpp"

namespace fsb {

// Places ordering[start] first and fills the rest greedily with a freshly
// drawn weight per candidate; writes out[0..job_count-1], returns its flowtime.
flowtime_t random_greedy(const job_t* ordering, job_t* out, std::int32_t start);

// random_greedy from the first job of the blended ordering, into out.
flowtime_t random_construction(job_t* out);

}  // namespace fsb

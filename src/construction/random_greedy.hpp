#pragma once
// The randomized greedy that builds a fresh candidate for the population
// search: one draw of the mixing weight per evaluated candidate.

#include <cstdint>

#include "construction/construction_workspace.hpp"
#include "evaluation/departure_cache.hpp"
#include "instances/instance.hpp"
#include "instances/random_stream.hpp"
#include "types.hpp"

namespace fsb {

// Places ordering[start] first and fills the rest greedily with a weight
// drawn from rng per candidate; writes out[0..jobs()-1], returns its
// flowtime.
flowtime_t random_greedy(const instance& inst, construction_workspace& workspace, random_stream& rng,
                         const job_t* ordering, job_t* out, position_t start);

// random_greedy from the first job of the blended ordering, into out. Only
// the cache's instance is used.
flowtime_t random_construction(departure_cache& cache, construction_workspace& workspace, random_stream& rng,
                               job_t* out);

}  // namespace fsb

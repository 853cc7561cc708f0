#pragma once
// The quicksort that orders jobs by a 16-bit key, largest key first. It is
// unstable, and the order it leaves equal keys in decides which job a
// construction tries first, so its partition is fixed step by step.

#include <cstdint>

#include "types.hpp"

namespace fsb {

using sort_key = std::uint16_t;

// Rearranges positions lo..hi (inclusive) of keys and jobs together so that
// the keys are non-increasing. Does nothing when lo >= hi.
void sort_by_key(sort_key* keys, job_t* jobs, position_t lo, position_t hi);

}  // namespace fsb

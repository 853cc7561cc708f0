#pragma once
// The size index of a job and the job list sorted by it: small jobs, and
// small above all on the early machines, come first.

#include <cstdint>

#include "construction/key_sort.hpp"
#include "types.hpp"

namespace fsb {

enum class ordering_variant { plain, blended };

// The 16-bit key of job j of the current instance; it falls as the job's
// size index rises.
sort_key ordering_key(ordering_variant variant, job_t j);

// job_ordering[0..job_count-1]: every job once, by non-increasing key.
void build_job_ordering(ordering_variant variant, job_t* job_ordering);

}  // namespace fsb

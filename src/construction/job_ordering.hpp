#pragma once
// The size index of a job and the job list sorted by it: small jobs, and
// small above all on the early machines, come first.

#include <cstdint>

#include "construction/construction_workspace.hpp"
#include "construction/key_sort.hpp"
#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb {

enum class ordering_variant { plain, blended };

// The 16-bit key of job j of inst; it falls as the job's size index rises.
sort_key ordering_key(const instance& inst, ordering_variant variant, job_t j);

// job_ordering[0..jobs()-1]: every job once, by non-increasing key. The
// keys go into the workspace's keys().
void build_job_ordering(const instance& inst, construction_workspace& workspace, ordering_variant variant,
                        job_t* job_ordering);

}  // namespace fsb

#pragma once
// The weighted one-job look-ahead greedy that fills a sequence from a given
// first job.

#include <cstdint>

#include "types.hpp"

namespace fsb {

// The share of the weighted departure sum in the greedy index: 0.35 in
// varnel, 0.55 in tosken. Set once by the program's entry before any
// replication runs (tests set it too); read-only while workers run.
extern double greedy_weight;

// Places ordering[start] first and fills positions 1..job_count-1 greedily;
// writes out[0..job_count-1] and returns its total flowtime.
flowtime_t greedy_from_first_job(const job_t* ordering, job_t* out, std::int32_t start);

}  // namespace fsb

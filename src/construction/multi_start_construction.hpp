#pragma once
// Tail re-insertion and the multi-start construction that builds every
// replication's start solution.

#include "types.hpp"

namespace fsb {

// Re-inserts the tail of src (the last 15 jobs, or all but the first when
// job_count <= 50) one job at a time at its best position; writes dst and
// returns its total flowtime. Leaves departure_prefix unspecified.
flowtime_t reinsert_tail(const job_t* src, job_t* dst);

// One greedy start per leading job of the plain ordering, each followed by
// tail re-insertion; writes the best sequence met into dest and returns its
// total flowtime.
flowtime_t multi_start_construction(job_t* dest);

}  // namespace fsb

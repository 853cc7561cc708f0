#pragma once
// Tail re-insertion and the multi-start construction that builds every
// replication's start solution.

#include "construction/construction_workspace.hpp"
#include "construction/start_members.hpp"
#include "evaluation/departure_cache.hpp"
#include "types.hpp"

namespace fsb {

// Re-inserts the tail of src (the last 15 jobs, or all but the first when
// jobs() <= 50) one job at a time at its best position; writes dst and
// returns its total flowtime. Leaves the cache's rows unspecified.
flowtime_t reinsert_tail(departure_cache& cache, const job_t* src, job_t* dst);

// One greedy start per leading job of the plain ordering (greedy_weight as
// in greedy_from_first_job), each followed by tail re-insertion; writes the
// best sequence met into dest and returns its total flowtime (of equal ones
// the earliest start's). Leaves the cache's rows unspecified. With active
// members the starts are built side by side on their team, each start
// in one member's scratch, with the same result.
flowtime_t multi_start_construction(departure_cache& cache, construction_workspace& workspace, double greedy_weight,
                                    job_t* dest, start_members* members = nullptr);

}  // namespace fsb

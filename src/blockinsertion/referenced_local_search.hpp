#pragma once
// The local searches of tosken's block-insertion search. Jobs are visited in
// the order of reference_sequence, cyclically; each visit applies the best
// strictly improving move of the visited job at once, and a search ends after
// job_count visits in a row without improvement.
//
// Each takes a caller-owned sequence and its true total flowtime, changes the
// sequence in place and returns the flowtime of what it leaves (never more
// than it was given). reference_sequence must hold the same jobs. They
// overwrite departure_prefix.

#include <cstdint>

#include "types.hpp"

namespace fsb {

// Alternates the two searches below, starting with the one a draw picks,
// until a run after the first brings no strict improvement.
flowtime_t referenced_local_search(job_t* seq, flowtime_t flowtime);

// Best-improvement re-insertion of each visited job.
flowtime_t referenced_insertion_search(job_t* seq, flowtime_t flowtime);

// Best-improvement exchange of each visited job with another position.
flowtime_t referenced_swap_search(job_t* seq, flowtime_t flowtime);

// One visit's scan: the best strictly improving move of the job at position
// p of seq, against running_best. position is where the job goes (or the
// position it is exchanged with), -1 when no trial was strictly below
// running_best; flowtime is the value reached (running_best if none).
// Positions are tried from 0 upward, so of equal trials the lowest wins.
struct scan_result {
    flowtime_t flowtime;
    std::int32_t position;
};
scan_result best_job_insertion(const job_t* seq, std::int32_t p, flowtime_t running_best);
scan_result best_job_exchange(const job_t* seq, std::int32_t p, flowtime_t running_best);

}  // namespace fsb

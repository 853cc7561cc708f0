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

#include "types.hpp"

namespace fsb {

// Alternates the two searches below, starting with the one a draw picks,
// until a run after the first brings no strict improvement.
flowtime_t referenced_local_search(job_t* seq, flowtime_t flowtime);

// Best-improvement re-insertion of each visited job.
flowtime_t referenced_insertion_search(job_t* seq, flowtime_t flowtime);

// Best-improvement exchange of each visited job with another position.
flowtime_t referenced_swap_search(job_t* seq, flowtime_t flowtime);

}  // namespace fsb

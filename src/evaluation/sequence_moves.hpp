#pragma once
// The move every search makes in a sequence: one job taken out and put back
// elsewhere. The neighbour and trial evaluations value exactly this sequence.

#include <algorithm>
#include <cstdint>

#include "types.hpp"

namespace fsb {

// Moves the job at from to position to; the jobs in between shift one place
// towards from.
inline void move_job(job_t* seq, position_t from, position_t to) {
    const job_t j = seq[from];
    if (from < to) {
        for (position_t i = from; i < to; ++i) seq[i] = seq[i + 1];
    } else {
        for (position_t i = from; i > to; --i) seq[i] = seq[i - 1];
    }
    seq[to] = j;
}

// seq[0..length-1] without the job at removed, into out (length - 1 jobs):
// the sequence a job taken out is inserted back into. Inserting seq[removed]
// before out[to] is then the move from removed to to.
inline void sequence_without(const job_t* seq, position_t length, position_t removed, job_t* out) {
    // Block copies: the referenced insertion search makes one per visit.
    std::copy(seq, seq + removed, out);
    std::copy(seq + removed + 1, seq + length, out + removed);
}

}  // namespace fsb

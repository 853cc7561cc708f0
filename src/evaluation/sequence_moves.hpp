#pragma once
// The move every search makes in a sequence: one job taken out and put back
// elsewhere. The neighbour and trial evaluations value exactly this sequence.

#include <cstdint>

#include "types.hpp"

namespace fsb {

// Moves the job at from to position to; the jobs in between shift one place
// towards from.
inline void move_job(job_t* seq, std::int32_t from, std::int32_t to) {
    const job_t j = seq[from];
    if (from < to) {
        for (std::int32_t i = from; i < to; ++i) seq[i] = seq[i + 1];
    } else {
        for (std::int32_t i = from; i > to; --i) seq[i] = seq[i - 1];
    }
    seq[to] = j;
}

}  // namespace fsb

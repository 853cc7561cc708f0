#pragma once
// Every trial of the block-insertion search is evaluated here, and only here:
// the block move's places and the two neighbourhood scans of the referenced
// local searches. Each builds the departure prefix of the sequence it shares
// with its trials once, then evaluates every trial only from its first
// changed position. A faster evaluation replaces these functions, with the
// same results, and leaves the search loops alone.

#include <cstdint>

#include "types.hpp"

namespace fsb {

// The best strictly improving move of one job found by a scan: the value
// reached and the position the job goes to, or -1 when no trial was
// strictly below the value the scan started from.
struct scan_result {
    flowtime_t flowtime;
    std::int32_t position;
};

// Total flowtime of partial[0..q-1], block[0..block_size-1],
// partial[q..partial_length-1], formed in trial. departure_prefix must hold
// at least rows 0..q-1 of partial.
flowtime_t block_insertion_flowtime(const job_t* partial, std::int32_t partial_length, const job_t* block,
                                    std::int32_t block_size, std::int32_t q, job_t* trial);

// Takes the job at position p out of the first job_count jobs of seq and
// tries it at every other position, from 0 upward; a trial replaces the
// recorded one only when strictly below it, starting from running_best.
// Overwrites departure_prefix.
scan_result best_job_insertion(const job_t* seq, std::int32_t p, flowtime_t running_best);

// Exchanges the job at position p of seq with every other position, from 0
// upward, under the same rule. Overwrites departure_prefix.
scan_result best_job_exchange(const job_t* seq, std::int32_t p, flowtime_t running_best);

}  // namespace fsb

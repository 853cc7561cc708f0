#pragma once
// Trials over the stored departure prefix: the insertion candidates of the
// tail re-insertion, the block move and the referenced insertion search, and
// the exchange candidates of the referenced swap search. The reference
// sequence's rows are in the departure cache (build_departure_prefix), and every
// trial agrees with it up to its first changed position.
//
// A trial matters to its caller only when it is strictly below a known value,
// passed as bound: the result is the trial's exact total flowtime when that is
// below bound, and otherwise some value not below bound. With bound NO_VALUE
// the result is always exact. The plain form builds the trial sequence and
// evaluates it with flowtime_from_position; the fast form couples it with the
// reference schedule.

#include <cstdint>

#include "evaluation/candidate_scans.hpp"
#include "evaluation/departure_cache.hpp"
#include "types.hpp"

namespace fsb {

// The sequence partial[0..position-1], block[0..count-1],
// partial[position..length-1] (length + count jobs). the cache holds
// rows 0..length-1 of partial; 0 <= position <= length.
flowtime_t insertion_flowtime(departure_cache& cache, const job_t* partial, position_t length, const job_t* block,
                              position_t count, position_t position, flowtime_t bound);

// The first length jobs of base with the jobs at positions a and b
// exchanged (a != b). the cache holds rows 0..length-1 of base.
flowtime_t exchange_flowtime(departure_cache& cache, const job_t* base, position_t length, position_t a, position_t b,
                             flowtime_t bound);

// Block inserted into partial at the positions 0..length but skip and
// also_skip (-1 for none), scanned as scan_insertions does with
// insertion_flowtime. the cache holds rows 0..length-1 of partial.
scan_choice prefix_insertion_scan(departure_cache& cache, const job_t* partial, position_t length, const job_t* block,
                                  position_t count, position_t skip, position_t also_skip, flowtime_t bound);

// The exchanges of position p of base with every other position but the
// known ones, scanned as scan_exchanges does with exchange_flowtime. the
// cache holds rows 0..length-1 of base.
scan_choice prefix_exchange_scan(departure_cache& cache, const job_t* base, position_t length, position_t p,
                                 flowtime_t bound, known_exchanges known = nullptr);

}  // namespace fsb

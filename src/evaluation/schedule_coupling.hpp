#pragma once
// Coupling a candidate schedule with the reference schedule held in
// the departure cache (rows and prefix sums of the reference sequence).
//
// The recurrence is built from max and +, so adding one constant c to every
// entry of a row adds c to every entry of all rows computed behind it. A
// candidate that processes, from some row on, the same jobs as the reference
// does at the matching rows therefore needs computing only until its row
// differs from the reference row by one and the same c on every machine: the
// rest of its flowtime is the reference's remaining last-machine sum plus c
// for every remaining row. The recurrence is also monotone, so while the
// difference still varies, the smallest difference lo bounds every later row
// from below by the reference row plus lo; a candidate that cannot get below
// the caller's bound is abandoned there. Every value these helpers return
// below the bound is exact.

#include <cstdint>

#include "evaluation/departure_cache.hpp"
#include "types.hpp"

namespace fsb::coupling {

// How many rows behind z (the job moved to the later exchanged position,
// behind the reference row before it) the exchange floor computes: more rows
// tighten it, but each costs as much as a row it might save (two measured
// best). The lane filter of the exchange scan computes as many, so that its
// floor is the same.
inline constexpr position_t TAIL_ROWS_AHEAD = 2;

// The fast forms of the trial and neighbour evaluations; each returns the
// candidate's exact total flowtime when it is below bound, and otherwise a
// value not below bound.

// partial[0..position-1], block[0..count-1], partial[position..length-1];
// the reference is partial (length rows).
flowtime_t coupled_insertion_flowtime(departure_cache& cache, const job_t* partial, position_t length,
                                      const job_t* block, position_t count, position_t position, flowtime_t bound);

// The first length jobs of base with positions a and b exchanged; the
// reference is base.
flowtime_t coupled_exchange_flowtime(departure_cache& cache, const job_t* base, position_t length, position_t a,
                                     position_t b, flowtime_t bound);

}  // namespace fsb::coupling

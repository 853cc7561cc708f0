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

#include <cstddef>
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

// The reference as its candidates read it: rows, prefix sums and the
// instance's times, taken out of the cache once for a whole family of
// candidates (a store into a candidate row could alias the cache's own
// fields, which would have every row read them again).
struct reference_rows {
    const time_value* rows;  // row r from rows + r * m
    const flowtime_t* sums;  // sums[r]: rows 0..r-1
    const proc_time_t* times;
    position_t m;

    explicit reference_rows(departure_cache& cache);
};

// The fast forms of the trial and neighbour evaluations: families of
// candidates over the reference in the cache, each candidate's value exact
// when it is below bound, and otherwise some value not below bound. A family
// holds everything its candidates share, so a scan makes it once; it uses the
// cache's scratch rows and is valid until the cache's rows are written.

// block[0..count-1] into the first length jobs of partial, the reference
// (length rows): flowtime(position, bound) values partial[0..position-1],
// block, partial[position..length-1].
class coupled_insertions {
public:
    coupled_insertions(departure_cache& cache, const job_t* partial, position_t length, const job_t* block,
                       position_t count);
    flowtime_t flowtime(position_t position, flowtime_t bound) const;
    // The same for a candidate whose rows up to that of partial[r]
    // (position <= r) are known: that row (machine k at known_row[k *
    // stride]) and the sum of its rows up to it; it computes only the rows
    // behind.
    flowtime_t flowtime_from(position_t r, const std::int32_t* known_row, std::ptrdiff_t stride, flowtime_t sum,
                             flowtime_t bound) const;

private:
    reference_rows ref_;
    time_value* row_;
    const job_t* partial_;
    position_t length_;
    const job_t* block_;
    position_t count_;
};

// The first length jobs of base, the reference: flowtime(a, b, bound) values
// them with positions a and b exchanged (a != b). flowtime_from does the
// same for a candidate whose rows up to r (min(a, b) <= r) are known: its
// row r (machine k at known_row[k * stride]) and the sum of its rows up to
// r; it computes only the rows behind.
class coupled_exchanges {
public:
    coupled_exchanges(departure_cache& cache, const job_t* base, position_t length);
    flowtime_t flowtime(position_t a, position_t b, flowtime_t bound) const;
    flowtime_t flowtime_from(position_t a, position_t b, position_t r, const std::int32_t* known_row,
                             std::ptrdiff_t stride, flowtime_t sum, flowtime_t bound) const;

private:
    flowtime_t flowtime_behind(position_t a, position_t b, position_t r, flowtime_t sum, flowtime_t bound) const;

    reference_rows ref_;
    time_value* row_;
    time_value* floor_row_;
    const job_t* base_;
    position_t length_;
};

}  // namespace fsb::coupling

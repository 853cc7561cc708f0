#pragma once
// Total flowtime of a sequence in the blocking flow shop, in full or from a
// position over the stored departure prefix. Each operation has a plain form
// (private full matrices, as the recurrence is written down) and a fast form
// (one rolling row, prefix sums); active_evaluation_form picks one, and both
// return the same value.

#include <cstdint>

#include "types.hpp"

namespace fsb {

// Departure times of the first jobs of a sequence. Written only by
// build_departure_prefix and refresh_departure_prefix; read by
// flowtime_from_position and the trial and neighbour evaluations. One per
// worker.
extern thread_local constinit departure_matrix departure_prefix;

// departure_prefix_flowtime[i] is the sum of the last-machine departures of
// rows 0..i-1 of departure_prefix, written together with those rows, so that
// an evaluation from a position needs no re-summation of the prefix.
extern thread_local constinit flowtime_t departure_prefix_flowtime[MAX_JOBS + 1];

// The fast form's second layout of the stored prefix, position by position,
// so that eight neighbouring candidates of a scan read neighbouring lanes
// (candidate_scans): prefix_lane_times[k][r] is the time of job r of the
// prefix's sequence on machine k, prefix_lane_rows[k][r + 1] equals
// departure_prefix[r][k] (prefix_lane_rows[k][0] is 0, the row before the
// first), prefix_lane_sums[r] equals departure_prefix_flowtime[r] for r up
// to the prefix length and repeats its last value for PREFIX_LANE_PADDING
// more entries. Valid after prepare_prefix_lanes, until the next write of
// the prefix.
constexpr std::int32_t PREFIX_LANE_PADDING = 32;
extern thread_local constinit std::int32_t prefix_lane_times[MAX_MACHINES][MAX_JOBS + PREFIX_LANE_PADDING];
extern thread_local constinit time_value prefix_lane_rows[MAX_MACHINES][MAX_JOBS + 1 + PREFIX_LANE_PADDING];
extern thread_local constinit flowtime_t prefix_lane_sums[MAX_JOBS + 1 + PREFIX_LANE_PADDING];

// Makes the lane layout match rows 0..length-1 of departure_prefix, which
// must hold those of seq. Rows the layout already holds (not rewritten
// since it was last prepared) are not copied again.
void prepare_prefix_lanes(const job_t* seq, std::int32_t length);

// Total flowtime of the first job_count jobs of seq.
flowtime_t total_flowtime(const job_t* seq);

// Rows 0..k-1 of departure_prefix for the first k jobs of seq. Row 0 is
// written even when k is 0 or 1; later rows are left as they were.
void build_departure_prefix(const job_t* seq, std::int32_t k);

// Total flowtime of the first length jobs of seq, taking rows
// 0..position-1 from departure_prefix (which must hold exactly those rows of
// this very sequence) and computing the rest. Position 0 ignores the prefix.
flowtime_t flowtime_from_position(const job_t* seq, std::uint16_t length, std::uint16_t position);

// Rows from..length-1 of departure_prefix for seq, behind the stored row
// from-1 (which must be that of seq), with their prefix sums. The one
// other writer of departure_prefix: the relinking walk keeps the rows of a
// sequence that changes only from a position on.
void refresh_departure_prefix(const job_t* seq, std::int32_t from, std::int32_t length);

}  // namespace fsb

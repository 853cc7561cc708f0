#pragma once
// Total flowtime of a sequence in the blocking flow shop, in full or from a
// position over the stored departure prefix.

#include <cstdint>

#include "types.hpp"

namespace fsb {

// Departure times of the first jobs of a sequence. Written only by
// build_departure_prefix; read by flowtime_from_position. One per worker.
extern thread_local constinit departure_matrix departure_prefix;

// Total flowtime of the first job_count jobs of seq.
flowtime_t total_flowtime(const job_t* seq);

// Rows 0..k-1 of departure_prefix for the first k jobs of seq. Row 0 is
// written even when k is 0 or 1; later rows are left as they were.
void build_departure_prefix(const job_t* seq, std::int32_t k);

// Total flowtime of the first length jobs of seq, taking rows
// 0..position-1 from departure_prefix (which must hold exactly those rows of
// this very sequence) and computing the rest. Position 0 ignores the prefix.
flowtime_t flowtime_from_position(const job_t* seq, std::uint16_t length, std::uint16_t position);

}  // namespace fsb

#pragma once
// Total flowtime of a sequence in the blocking flow shop, in full or from a
// position over the rows of a departure cache. Each operation has a plain
// form (the whole matrix, as the recurrence is written down) and a fast form
// (one rolling row, prefix sums); the cache's form picks one, and both
// return the same value.

#include "evaluation/departure_cache.hpp"
#include "types.hpp"

namespace fsb {

// Total flowtime of the first jobs() jobs of seq.
flowtime_t total_flowtime(departure_cache& cache, const job_t* seq);

// Rows 0..k-1 of the cache (and their prefix sums) for the first k jobs of
// seq. Row 0 is written even when k is 0 or 1; later rows are left as they
// were.
void build_departure_prefix(departure_cache& cache, const job_t* seq, position_t k);

// Total flowtime of the first length jobs of seq, taking rows
// 0..position-1 from the cache (which must hold exactly those rows of this
// very sequence) and computing the rest. Position 0 ignores the cache.
flowtime_t flowtime_from_position(departure_cache& cache, const job_t* seq, position_t length, position_t position);

// Rows from..length-1 of the cache for seq, behind the stored row from-1
// (which must be that of seq), with their prefix sums. Rows the cache
// already holds for the same leading jobs of seq are not computed again.
void refresh_departure_prefix(departure_cache& cache, const job_t* seq, position_t from, position_t length);

// Makes the cache's lane layout match its rows 0..length-1, which must hold
// those of seq. Rows the layout already holds (not rewritten since it was
// last prepared) are not copied again.
void prepare_prefix_lanes(departure_cache& cache, const job_t* seq, position_t length);

}  // namespace fsb

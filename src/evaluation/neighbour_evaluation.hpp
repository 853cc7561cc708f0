#pragma once
// Neighbours of a complete sequence (job_count jobs): the candidates of the
// random-order local searches (one job moved, two jobs exchanged) and the
// steps of the relinking walk. The plain form evaluates every candidate in
// full with total_flowtime; the fast form keeps the departure rows of the
// prepared sequence in departure_prefix and couples each candidate with them.
//
// As for the trial evaluation, a candidate's result is exact when it is
// below bound, and otherwise some value not below bound.

#include <cstdint>

#include "types.hpp"

namespace fsb {

// Makes seq the prepared sequence: call before evaluating its neighbours and
// again whenever it has changed. Writes departure_prefix in the fast form.
void prepare_neighbours(const job_t* seq);

// seq (the prepared sequence) with the job at from moved to position to, the
// jobs between moving one place towards from.
flowtime_t moved_job_flowtime(const job_t* seq, std::int32_t from, std::int32_t to, flowtime_t bound);

// seq (the prepared sequence) with the jobs at a and b exchanged.
flowtime_t exchanged_jobs_flowtime(const job_t* seq, std::int32_t a, std::int32_t b, flowtime_t bound);

// The exact total flowtime of seq, which differs from the prepared sequence
// only at positions from position on; seq becomes the prepared sequence. The
// fast form recomputes only the rows from position on.
flowtime_t reprepare_from(const job_t* seq, std::int32_t position);

}  // namespace fsb

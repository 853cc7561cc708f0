#pragma once
// Neighbours of a complete sequence (jobs() jobs): the candidates of the
// random-order local searches (one job moved, two jobs exchanged) and the
// steps of the relinking walk. The plain form evaluates every candidate in
// full with total_flowtime; the fast form keeps the departure rows of a
// reference in the cache and couples each candidate with them: for a
// moved job the sequence without it (so a candidate is one insertion), for
// an exchange the sequence itself.
//
// As for the trial evaluation, a candidate's result is exact when it is
// below bound, and otherwise some value not below bound.

#include <cstdint>

#include "evaluation/candidate_scans.hpp"
#include "evaluation/departure_cache.hpp"
#include "types.hpp"

namespace fsb {

// Prepares the moves of the job at position from of seq; call before
// evaluating them and again whenever seq has changed. Writes the cache
// in the fast form. kept_rows leading rows of the stored reference are
// taken as they are: after preparing the moves of another position f of the
// same, unchanged seq (and no other write of the prefix), min(f, from) rows
// are those of this reference too.
void prepare_moves(departure_cache& cache, const job_t* seq, position_t from, position_t kept_rows = 0);

// seq with the job at from (as prepared) moved to position to, the jobs
// between moving one place towards from.
flowtime_t moved_job_flowtime(departure_cache& cache, const job_t* seq, position_t from, position_t to,
                              flowtime_t bound);

// The moves of the job at from (as prepared) to every position 0..jobs()-1
// but skip and also_skip (-1 for none), scanned as scan_insertions does with
// moved_job_flowtime.
scan_choice prepared_insertion_scan(departure_cache& cache, const job_t* seq, position_t from, position_t skip,
                                    position_t also_skip, flowtime_t bound);

// Prepares the exchanges within seq; call before evaluating them and again
// whenever seq has changed. Writes the cache in the fast form.
// kept_rows leading rows are taken as they are: after preparing another
// sequence that starts with the same kept_rows jobs (and no other write of
// the prefix), they are this sequence's rows too.
void prepare_exchanges(departure_cache& cache, const job_t* seq, position_t kept_rows = 0);

// seq (as prepared) with the jobs at a and b exchanged.
flowtime_t exchanged_jobs_flowtime(departure_cache& cache, const job_t* seq, position_t a, position_t b,
                                   flowtime_t bound);

// The exchanges of position p of seq (as prepared) with every other
// position but the known ones, scanned as scan_exchanges does with
// exchanged_jobs_flowtime.
scan_choice prepared_exchange_scan(departure_cache& cache, const job_t* seq, position_t p, flowtime_t bound,
                                   known_exchanges known = nullptr);

// The exact total flowtime of seq, which differs from the sequence last
// prepared (by prepare_exchanges or this call) only from position on; seq
// becomes the prepared sequence. The fast form recomputes only those rows.
flowtime_t reprepare_from(departure_cache& cache, const job_t* seq, position_t position);

}  // namespace fsb

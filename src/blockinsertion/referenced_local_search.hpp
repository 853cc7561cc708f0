#pragma once
// The local searches of tosken's block-insertion search. Jobs are visited in
// the order of a reference sequence, cyclically; each visit applies the best
// strictly improving move of the visited job at once, and a search ends after
// jobs() visits in a row without improvement.
//
// Each takes a caller-owned sequence and its true total flowtime, changes the
// sequence in place and returns the flowtime of what it leaves (never more
// than it was given). The reference must hold the same jobs. They overwrite
// the cache's rows.

#include <cstdint>
#include <vector>

#include "construction/cancellation.hpp"
#include "evaluation/candidate_scans.hpp"
#include "evaluation/departure_cache.hpp"
#include "instances/random_stream.hpp"
#include "search/speculative_visits.hpp"
#include "types.hpp"

namespace fsb {

// What the referenced searches of one replication work with: its departure
// cache, the visiting order (jobs() jobs, read only, owned by the caller)
// and room for a sequence without its visited job, sized by the cache's
// instance; and the replication's speculation, when its visits may be
// evaluated ahead on more threads (null or inactive: one by one).
struct referenced_search_context {
    referenced_search_context(departure_cache& rows, const job_t* order, cancellation token = {},
                              speculative_visits* speculation = nullptr)
        : cache(rows),
          reference(order),
          cancel(token),
          ahead(speculation),
          partial(static_cast<std::size_t>(rows.inst().jobs())),
          known_exchanges(static_cast<std::size_t>(rows.inst().jobs())) {}
    departure_cache& cache;
    const job_t* reference;
    cancellation cancel;  // ends a search between two visits
    speculative_visits* ahead;
    std::vector<job_t> partial;
    // Per position of the sequence: visited by the swap search since its
    // last exchange, so that every exchange with it is known to fail.
    std::vector<std::uint8_t> known_exchanges;
};

// Alternates the two searches below, starting with the one a draw picks,
// until a run after the first brings no strict improvement.
flowtime_t referenced_local_search(referenced_search_context& search, random_stream& rng, job_t* seq,
                                   flowtime_t flowtime);

// Best-improvement re-insertion of each visited job.
flowtime_t referenced_insertion_search(referenced_search_context& search, job_t* seq, flowtime_t flowtime);

// Best-improvement exchange of each visited job with another position.
flowtime_t referenced_swap_search(referenced_search_context& search, job_t* seq, flowtime_t flowtime);

// One visit's scan: the best strictly improving move of the job at position
// p of seq, against running_best. The choice's position is where the job
// goes (or the position it is exchanged with), -1 when no trial was strictly
// below running_best. Positions are tried from 0 upward, so of equal trials
// the lowest wins.
scan_choice visit_insertion_scan(referenced_search_context& search, const job_t* seq, position_t p,
                                 flowtime_t running_best);
scan_choice visit_exchange_scan(departure_cache& cache, const job_t* seq, position_t p, flowtime_t running_best);

}  // namespace fsb

/*
 * Values neighbours of a complete sequence in one of two ways, chosen by cache.plain(). The plain
 * way builds each candidate in a scratch sequence and sums it in full, so its prepare calls do
 * nothing. The fast way first writes departure rows of a reference into the cache, and the
 * evaluations and scans then read them through the coupling classes. Moves and exchanges share
 * those rows but use different references, so preparing one kind ends the validity of the other.
 */
#include "evaluation/neighbour_evaluation.hpp"

#include <algorithm>
#include <cassert>

#include "evaluation/candidate_scans.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "evaluation/schedule_coupling.hpp"
#include "evaluation/sequence_moves.hpp"

namespace fsb {

namespace {

flowtime_t plain_moved_job_flowtime(departure_cache& cache, const job_t* seq, position_t from, position_t to) {
    const position_t n = cache.inst().jobs();
    job_t* trial = cache.scratch().sequence();
    // The move is made on a copy, so the caller's seq stays unchanged for the next candidate.
    for (position_t i = 0; i < n; ++i) trial[i] = seq[i];
    move_job(trial, from, to);
    return total_flowtime(cache, trial);
}

flowtime_t plain_exchanged_jobs_flowtime(departure_cache& cache, const job_t* seq, position_t a, position_t b) {
    const position_t n = cache.inst().jobs();
    job_t* trial = cache.scratch().sequence();
    for (position_t i = 0; i < n; ++i) trial[i] = seq[i];
    // Both reads come from seq, which still holds the old jobs, so no temporary is needed; seq
    // must not itself be the scratch sequence.
    trial[a] = seq[b];
    trial[b] = seq[a];
    return total_flowtime(cache, trial);
}

// The fast form's precondition of the moves of the job at from of seq: the
// cache holds the rows of seq without that job, prepared by prepare_moves.
void expect_moves_prepared([[maybe_unused]] departure_cache& cache, [[maybe_unused]] const job_t* seq,
                           [[maybe_unused]] position_t from) {
#ifndef NDEBUG
    const position_t n = cache.inst().jobs();
    const job_t* reference = cache.scratch().moves_reference();
    // The reference has a gap closed at from: its entries before from match seq directly, those
    // from there on match seq one place later.
    assert(std::equal(seq, seq + from, reference) && std::equal(seq + from + 1, seq + n, reference + from) &&
           "the moves of another position or sequence are prepared");
    cache.rows().expect_rows_of(reference, n - 1);
#endif
}

}  // namespace

// With seq unchanged, going from f = 2 to from = 5 allows kept_rows = 2: both references start
// with seq[0] and seq[1], but entry 2 is seq[3] in the old one and seq[2] in the new one.
void prepare_moves(departure_cache& cache, const job_t* seq, position_t from, position_t kept_rows) {
    if (cache.plain()) return;
    const position_t n = cache.inst().jobs();
    job_t* reference = cache.scratch().moves_reference();
    sequence_without(seq, n, from, reference);
    // Row 0 is always written, as build_departure_prefix does.
    refresh_departure_prefix(cache, reference, kept_rows, n - 1 < 1 ? 1 : n - 1);
}

// Moving the job at from to position to is inserting it before element to
// of the sequence without it.
flowtime_t moved_job_flowtime(departure_cache& cache, const job_t* seq, position_t from, position_t to,
                              flowtime_t bound) {
    if (cache.plain()) return plain_moved_job_flowtime(cache, seq, from, to);
    expect_moves_prepared(cache, seq, from);
    // With jobs A B C D, from = 1 and to = 3, the reference is A C D; inserting B before element
    // 3, its end, gives A C D B, as move_job does.
    return coupling::coupled_insertions(cache, cache.scratch().moves_reference(), cache.inst().jobs() - 1, &seq[from],
                                        1)
        .flowtime(to, bound);
}

scan_choice prepared_insertion_scan(departure_cache& cache, const job_t* seq, position_t from, position_t skip,
                                    position_t also_skip, flowtime_t bound) {
    const position_t n = cache.inst().jobs();
    if (!cache.plain()) {
        expect_moves_prepared(cache, seq, from);
        return coupling::insertion_scan(cache, cache.scratch().moves_reference(), n - 1, &seq[from], 1, skip, also_skip,
                                        bound);
    }
    // The bound goes unused in the callback because a full evaluation is exact, which meets the
    // contract on either side of the bound.
    return scan_insertions(n - 1, skip, also_skip, bound,
                           [&](position_t i, flowtime_t) { return plain_moved_job_flowtime(cache, seq, from, i); });
}

void prepare_exchanges(departure_cache& cache, const job_t* seq, position_t kept_rows) {
    const position_t n = cache.inst().jobs();
    // Row 0 is always written, as build_departure_prefix does.
    if (!cache.plain()) refresh_departure_prefix(cache, seq, kept_rows, n < 1 ? 1 : n);
}

flowtime_t exchanged_jobs_flowtime(departure_cache& cache, const job_t* seq, position_t a, position_t b,
                                   flowtime_t bound) {
    if (cache.plain()) return plain_exchanged_jobs_flowtime(cache, seq, a, b);
    cache.rows().expect_rows_of(seq, cache.inst().jobs());
    return coupling::coupled_exchanges(cache, seq, cache.inst().jobs()).flowtime(a, b, bound);
}

scan_choice prepared_exchange_scan(departure_cache& cache, const job_t* seq, position_t p, flowtime_t bound,
                                   known_exchanges known) {
    const position_t n = cache.inst().jobs();
    if (!cache.plain()) return coupling::exchange_scan(cache, seq, n, p, bound, known);
    return scan_exchanges(
        n, p, bound, [&](position_t i, flowtime_t) { return plain_exchanged_jobs_flowtime(cache, seq, p, i); }, known);
}

flowtime_t reprepare_from(departure_cache& cache, const job_t* seq, position_t position) {
    if (cache.plain()) return total_flowtime(cache, seq);
    const position_t n = cache.inst().jobs();
    // Rows before position depend only on jobs that have not changed, so they stay valid; a
    // departure row depends on its own job and the row before it.
    refresh_departure_prefix(cache, seq, position, n);
    // The sum over rows 0..n-1 of the last-machine departures is the total flowtime.
    return cache.rows().prefix_sum(n);
}

}  // namespace fsb

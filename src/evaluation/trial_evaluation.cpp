/*
 * Picks, for one trial or a whole scan, between two ways to the same answer: cache.plain() chooses
 * building the changed sequence and evaluating it, and otherwise the coupling code does the work.
 * The plain helpers take their array from the cache's scratch space and evaluate only from the
 * first changed position. The scans differ from the single trials in that scan_insertions or
 * scan_exchanges drives the plain helper over the candidates.
 */
#include "evaluation/trial_evaluation.hpp"

#include "evaluation/candidate_scans.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "evaluation/schedule_coupling.hpp"

namespace fsb {

namespace {

flowtime_t plain_insertion_flowtime(departure_cache& cache, const job_t* partial, position_t length, const job_t* block,
                                    position_t count, position_t position) {
    job_t* trial = cache.scratch().sequence();
    for (position_t i = 0; i < position; ++i) trial[i] = partial[i];
    for (position_t i = 0; i < count; ++i) trial[position + i] = block[i];
    // The tail moves right by count: with length 4, count 2 and position 1, partial[1..3] lands in
    // trial[3..5] and the evaluation starts at 1 over 6 jobs.
    for (position_t i = position; i < length; ++i) trial[count + i] = partial[i];
    return flowtime_from_position(cache, trial, length + count, position);
}

flowtime_t plain_exchange_flowtime(departure_cache& cache, const job_t* base, position_t length, position_t a,
                                   position_t b) {
    job_t* trial = cache.scratch().sequence();
    for (position_t i = 0; i < length; ++i) trial[i] = base[i];
    trial[a] = base[b];
    trial[b] = base[a];
    // The smaller position is the first that differs from base: for a = 5 and b = 2 the stored
    // rows of positions 0 and 1 still hold.
    return flowtime_from_position(cache, trial, length, a < b ? a : b);
}

}  // namespace

flowtime_t insertion_flowtime(departure_cache& cache, const job_t* partial, position_t length, const job_t* block,
                              position_t count, position_t position, flowtime_t bound) {
    cache.rows().expect_rows_of(partial, length);
    // The plain form takes no bound: its flowtime is exact, which meets the contract for every
    // bound.
    return cache.plain() ? plain_insertion_flowtime(cache, partial, length, block, count, position)
                         : coupling::coupled_insertions(cache, partial, length, block, count).flowtime(position, bound);
}

flowtime_t exchange_flowtime(departure_cache& cache, const job_t* base, position_t length, position_t a, position_t b,
                             flowtime_t bound) {
    cache.rows().expect_rows_of(base, length);
    return cache.plain() ? plain_exchange_flowtime(cache, base, length, a, b)
                         : coupling::coupled_exchanges(cache, base, length).flowtime(a, b, bound);
}

scan_choice prefix_insertion_scan(departure_cache& cache, const job_t* partial, position_t length, const job_t* block,
                                  position_t count, position_t skip, position_t also_skip, flowtime_t bound) {
    if (!cache.plain()) return coupling::insertion_scan(cache, partial, length, block, count, skip, also_skip, bound);
    cache.rows().expect_rows_of(partial, length);
    // The bound the scan hands over is left unnamed because the plain trial has no use for it.
    return scan_insertions(length, skip, also_skip, bound, [&](position_t i, flowtime_t) {
        return plain_insertion_flowtime(cache, partial, length, block, count, i);
    });
}

scan_choice prefix_exchange_scan(departure_cache& cache, const job_t* base, position_t length, position_t p,
                                 flowtime_t bound, known_exchanges known) {
    if (!cache.plain()) return coupling::exchange_scan(cache, base, length, p, bound, known);
    cache.rows().expect_rows_of(base, length);
    return scan_exchanges(
        length, p, bound, [&](position_t i, flowtime_t) { return plain_exchange_flowtime(cache, base, length, p, i); },
        known);
}

}  // namespace fsb

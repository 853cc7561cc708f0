/*
 * Runs the exchange and insertion scans batch by batch: a lane filter first strikes out candidates
 * that cannot beat the running best, then the survivors are evaluated one at a time in ascending
 * position. Both functions share this shape and fall back to the plain scan templates when the
 * cache's lanes are unusable. Rows and prefix sums of the reference sequence must already be in
 * the cache, and the filter leaves its row in the cache's scratch, where the survivors' evaluation
 * picks it up.
 */
#include "evaluation/candidate_scans.hpp"

#include <algorithm>

#include "evaluation/flowtime_evaluation.hpp"
#include "evaluation/lane_filters.hpp"
#include "evaluation/schedule_coupling.hpp"

namespace fsb::coupling {

scan_choice exchange_scan(departure_cache& cache, const job_t* base, position_t length, position_t p, flowtime_t bound,
                          known_exchanges known) {
    cache.rows().expect_rows_of(base, length);
    const coupled_exchanges exchanges(cache, base, length);
    if (!cache.lanes_usable())
        return scan_exchanges(
            length, p, bound, [&](position_t i, flowtime_t best) { return exchanges.flowtime(p, i, best); }, known);
    prepare_prefix_lanes(cache, base, length);
    filter_counters& counters = cache.scratch().counters().exchanges;
    const lane_layout layout = layout_of(cache, counters);
    const time_value* const filter_row = cache.scratch().lane_filter_row();
    // sums[r + 1] is the reference's total over positions 0..r, the part a handed-over candidate
    // corrects by its excess.
    const flowtime_t* const sums = &cache.rows().prefix_sum(0);
    const bool narrow = narrow_bounds(cache.inst());
    const flowtime_t beyond_every_value = one_above_every_value(cache.inst());
    // Refilled by each filter call together with filter_row, so a batch's survivors must be
    // finished before the next batch is filtered.
    lane_handover handover;
    scan_choice best{bound, -1};
    for (position_t i0 = 0; i0 < length;) {
        if (i0 == p) {
            ++i0;
            continue;
        }
        // A batch never straddles p, because the filter is instantiated for one side of it. With
        // LANES = 8, length 20 and p = 5 the batches are 0..4, 6..13 and 14..19.
        const position_t side_end = i0 < p ? p : length;
        const position_t end = i0 + LANES < side_end ? i0 + LANES : side_end;
        // The lanes whose exchange is not known already; a batch of known
        // ones costs nothing.
        unsigned candidates = (1u << (end - i0)) - 1;
        if (known != nullptr)
            for (position_t i = i0; i < end; ++i)
                if (known[i] != 0) candidates &= ~(1u << (i - i0));
        if (candidates == 0) {
            i0 = end;
            continue;
        }
        // Only the filter sees the capped bound; best keeps the caller's, which is what comes back
        // with position -1 when nothing beats it.
        const flowtime_t filter_bound = std::min(best.flowtime, beyond_every_value);
        const unsigned alive =
            narrow
                ? (i0 > p ? surviving_exchanges<true, true>(layout, p, i0, candidates, length, filter_bound, handover)
                          : surviving_exchanges<false, true>(layout, p, i0, candidates, length, filter_bound, handover))
                : (i0 > p
                       ? surviving_exchanges<true, false>(layout, p, i0, candidates, length, filter_bound, handover)
                       : surviving_exchanges<false, false>(layout, p, i0, candidates, length, filter_bound, handover));
        if constexpr (COUNTING_FILTERS) {
            counters.candidates += static_cast<std::uint64_t>(__builtin_popcount(candidates));
            counters.survivors += static_cast<std::uint64_t>(__builtin_popcount(alive));
        }
        // The filter used the bound from the start of the batch, while best may tighten within it.
        // A survivor can therefore still lose, and the strict comparison below decides, leaving
        // ties to the lowest position.
        for (position_t i = i0; i < end; ++i) {
            const int lane = i - i0;
            if (!((alive >> lane) & 1u)) continue;
            // A survivor whose rows the filter computed goes on from the
            // filter's row: its rows up to r sum to the reference's plus
            // the differences.
            flowtime_t value;
            if ((handover.lanes >> lane) & 1u) {
                // Rows first differ from the reference at the smaller of p and i. With p = 9, i =
                // 4 and step 2, evaluation resumes after row 6, from sums[7] plus the lane's
                // excess. Lanes are interleaved in filter_row, hence the stride LANES.
                const position_t r = (p < i ? p : i) + handover.step;
                value = exchanges.flowtime_from(p, i, r, filter_row + lane, LANES, sums[r + 1] + handover.excess[lane],
                                                best.flowtime);
            } else {
                value = exchanges.flowtime(p, i, best.flowtime);
            }
            if (value < best.flowtime) best = {value, i};
        }
        i0 = end;
    }
    return best;
}

scan_choice insertion_scan(departure_cache& cache, const job_t* partial, position_t length, const job_t* block,
                           position_t count, position_t skip, position_t also_skip, flowtime_t bound) {
    cache.rows().expect_rows_of(partial, length);
    const coupled_insertions insertions(cache, partial, length, block, count);
    const auto trial = [&](position_t i, flowtime_t best) { return insertions.flowtime(i, best); };
    if (!cache.lanes_usable()) return scan_insertions(length, skip, also_skip, bound, trial);
    prepare_prefix_lanes(cache, partial, length);
    filter_counters& counters = cache.scratch().counters().insertions;
    const lane_layout layout = layout_of(cache, counters);
    const time_value* const filter_row = cache.scratch().lane_filter_row();
    const flowtime_t* const sums = &cache.rows().prefix_sum(0);
    const bool narrow = narrow_bounds(cache.inst());
    const flowtime_t beyond_every_value = one_above_every_value(cache.inst());
    lane_handover handover;
    scan_choice best{bound, -1};
    for (position_t i0 = 0; i0 <= length; i0 += LANES) {
        // Inserting behind the last job is a candidate too, so there are length + 1 positions:
        // length 10 with LANES = 8 gives batches 0..7 and 8..10.
        const position_t end = i0 + LANES < length + 1 ? i0 + LANES : length + 1;
        const flowtime_t filter_bound = std::min(best.flowtime, beyond_every_value);
        const unsigned alive =
            narrow ? surviving_insertions<true>(layout, block, count, i0, end - i0, length, filter_bound, handover)
                   : surviving_insertions<false>(layout, block, count, i0, end - i0, length, filter_bound, handover);
        if constexpr (COUNTING_FILTERS) {
            // Skipped positions are counted here as well, since they pass through the filter and
            // are dropped only afterwards; the exchange scan removes its known ones beforehand.
            counters.candidates += static_cast<std::uint64_t>(end - i0);
            counters.survivors += static_cast<std::uint64_t>(__builtin_popcount(alive));
        }
        for (position_t i = i0; i < end; ++i) {
            const int lane = i - i0;
            if (!((alive >> lane) & 1u) || i == skip || i == also_skip) continue;
            // A survivor whose rows the filter computed goes on from the
            // filter's row, as an exchange's does.
            flowtime_t value;
            if ((handover.lanes >> lane) & 1u) {
                // Rows before i are the reference's own, so the step counts from the insertion
                // position itself.
                const position_t r = i + handover.step;
                value = insertions.flowtime_from(r, filter_row + lane, LANES, sums[r + 1] + handover.excess[lane],
                                                 best.flowtime);
            } else {
                value = trial(i, best.flowtime);
            }
            if (value < best.flowtime) best = {value, i};
        }
    }
    return best;
}

}  // namespace fsb::coupling

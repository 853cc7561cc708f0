#pragma once
// The scans of one job's candidates: position p of a sequence exchanged with
// every other position, or a job (or block) inserted at every position of a
// partial sequence. Positions are tried from 0 upward, each trial against
// the running best, which a trial replaces only when it is strictly below it
// (so of equal trials the lowest position wins). The local searches and the
// tail re-insertion make their decisions from these scans.

#include <cstdint>

#include "evaluation/departure_cache.hpp"
#include "types.hpp"

namespace fsb {

// What a scan found: position is the position exchanged with p (or where
// the block goes), -1 when no trial was strictly below the bound; flowtime
// is the value reached (the bound when none was).
struct scan_choice {
    flowtime_t flowtime;
    position_t position;
};

// The exchange scan as written: trial(i, running_best) evaluates the exchange of p
// with i, exact when below running_best. The plain forms run it as it stands.
template <typename Trial>
scan_choice scan_exchanges(position_t length, position_t p, flowtime_t bound, Trial trial) {
    scan_choice best{bound, -1};
    for (position_t i = 0; i < length; ++i) {
        if (i == p) continue;
        const flowtime_t value = trial(i, best.flowtime);
        if (value < best.flowtime) best = {value, i};
    }
    return best;
}

// The insertion scan as written: positions 0..last but skip and also_skip
// (-1 for none), trial(i, running_best) evaluating the insertion at i.
template <typename Trial>
scan_choice scan_insertions(position_t last, position_t skip, position_t also_skip, flowtime_t bound,
                            Trial trial) {
    scan_choice best{bound, -1};
    for (position_t i = 0; i <= last; ++i) {
        if (i == skip || i == also_skip) continue;
        const flowtime_t value = trial(i, best.flowtime);
        if (value < best.flowtime) best = {value, i};
    }
    return best;
}

namespace coupling {

// The exchange scan in the fast form: the first length jobs of base, whose
// rows and prefix sums the cache holds. Returns what scan_exchanges with
// coupled_exchanges returns; where the cache's lanes are usable, the
// candidates are filtered in them first.
scan_choice exchange_scan(departure_cache& cache, const job_t* base, position_t length, position_t p,
                                  flowtime_t bound);

// The insertion scan in the fast form: block[0..count-1] into the first
// length jobs of partial, whose rows and prefix sums the cache holds, at
// positions 0..length. Returns what scan_insertions with
// coupled_insertions returns.
scan_choice insertion_scan(departure_cache& cache, const job_t* partial, position_t length,
                                   const job_t* block, position_t count, position_t skip, position_t also_skip,
                                   flowtime_t bound);

}  // namespace coupling

}  // namespace fsb

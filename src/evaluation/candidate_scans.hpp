#pragma once
// The scans of one job's candidates: position p of a sequence exchanged with
// every other position, or a job (or block) inserted at every position of a
// partial sequence. Positions are tried from 0 upward, each trial against
// the running best, which a trial replaces only when it is strictly below it
// (so of equal trials the lowest position wins). The local searches and the
// tail re-insertion make their decisions from these scans.

#include <algorithm>
#include <cstdint>
#include <span>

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

// Positions whose exchange with the scanned one is known to be no better
// than the bound: a byte per position, non-zero for known, or null for
// none. A search knows them when the sequence and the bound are those of
// an earlier scan that tried them and found nothing below the bound: such a
// trial can never replace the running best, which is at most the bound, so
// leaving it out changes no decision.
using known_exchanges = const std::uint8_t*;

// The exchange scan as written: trial(i, running_best) evaluates the exchange of p
// with i, exact when below running_best; the known positions are left out.
// The plain forms run it as it stands.
template <typename Trial>
scan_choice scan_exchanges(position_t length, position_t p, flowtime_t bound, Trial trial,
                           known_exchanges known = nullptr) {
    scan_choice best{bound, -1};
    for (position_t i = 0; i < length; ++i) {
        if (i == p || (known != nullptr && known[i] != 0)) continue;
        const flowtime_t value = trial(i, best.flowtime);
        if (value < best.flowtime) best = {value, i};
    }
    return best;
}

// The insertion scan as written: positions 0..last but skip and also_skip
// (-1 for none), trial(i, running_best) evaluating the insertion at i.
template <typename Trial>
scan_choice scan_insertions(position_t last, position_t skip, position_t also_skip, flowtime_t bound, Trial trial) {
    scan_choice best{bound, -1};
    for (position_t i = 0; i <= last; ++i) {
        if (i == skip || i == also_skip) continue;
        const flowtime_t value = trial(i, best.flowtime);
        if (value < best.flowtime) best = {value, i};
    }
    return best;
}

// What a swap search knows after the scan of position p found found: with
// no exchange made, every exchange with p is known to fail from now on;
// an exchange made changes the sequence and the bound, so nothing is known.
inline void note_exchange_visit(std::span<std::uint8_t> known, position_t p, const scan_choice& found) {
    if (found.position < 0)
        known[static_cast<std::size_t>(p)] = 1;
    else
        std::fill(known.begin(), known.end(), std::uint8_t{0});
}

namespace coupling {

// The exchange scan in the fast form: the first length jobs of base, whose
// rows and prefix sums the cache holds. Returns what scan_exchanges with
// coupled_exchanges returns; where the cache's lanes are usable, the
// candidates are filtered in them first.
scan_choice exchange_scan(departure_cache& cache, const job_t* base, position_t length, position_t p, flowtime_t bound,
                          known_exchanges known = nullptr);

// The insertion scan in the fast form: block[0..count-1] into the first
// length jobs of partial, whose rows and prefix sums the cache holds, at
// positions 0..length. Returns what scan_insertions with
// coupled_insertions returns.
scan_choice insertion_scan(departure_cache& cache, const job_t* partial, position_t length, const job_t* block,
                           position_t count, position_t skip, position_t also_skip, flowtime_t bound);

}  // namespace coupling

}  // namespace fsb

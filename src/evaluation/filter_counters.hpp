#pragma once
// What the lane filters do per candidate, counted in a counter build
// (cmake -DFSB_COUNTERS=ON) so that a round of speed work starts from
// numbers: the candidates filtered, the lane cells computed for them (a row
// of eight lanes is 8 x machines cells) and how many of those cells were in
// lanes still alive, and the candidates left to the scalar evaluation.
// Other builds count nothing: every counting statement is discarded at
// compile time.

#include <cstdint>

namespace fsb {

#ifdef FSB_COUNTERS
inline constexpr bool COUNTING_FILTERS = true;
#else
inline constexpr bool COUNTING_FILTERS = false;
#endif

struct filter_counters {
    std::uint64_t candidates = 0;
    std::uint64_t cells_issued = 0;
    std::uint64_t cells_useful = 0;
    std::uint64_t survivors = 0;

    // A row of lanes computed, live lanes (as bits) of them alive.
    void row(int lanes, unsigned live, int machines) {
        cells_issued += static_cast<std::uint64_t>(lanes) * static_cast<std::uint64_t>(machines);
        cells_useful += static_cast<std::uint64_t>(__builtin_popcount(live)) * static_cast<std::uint64_t>(machines);
    }
};

// The counters of one cache's scans, by kind.
struct scan_counters {
    filter_counters exchanges;
    filter_counters insertions;
};

}  // namespace fsb

#pragma once
// The scan of all exchanges of one job: position p of a sequence exchanged
// with every other position, from 0 upward, each trial against the running
// best, which a trial replaces only when it is strictly below it (so of
// equal trials the lowest position wins). Both local searches with an
// exchange neighbourhood make their decisions from this scan.

#include <cstdint>

#include "types.hpp"

namespace fsb {

// What a scan found: position is the position exchanged with p, -1 when no
// trial was strictly below the bound; flowtime is the value reached (the
// bound when none was).
struct exchange_choice {
    flowtime_t flowtime;
    std::int32_t position;
};

// The scan as written: trial(i, running_best) evaluates the exchange of p
// with i, exact when below running_best. The plain forms run it as it stands.
template <typename Trial>
exchange_choice scan_exchanges(std::int32_t length, std::int32_t p, flowtime_t bound, Trial trial) {
    exchange_choice best{bound, -1};
    for (std::int32_t i = 0; i < length; ++i) {
        if (i == p) continue;
        const flowtime_t value = trial(i, best.flowtime);
        if (value < best.flowtime) best = {value, i};
    }
    return best;
}

namespace coupling {

// The same scan in the fast form: the first length jobs of base, whose rows
// and prefix sums departure_prefix holds. Returns what scan_exchanges with
// the coupled exchange_flowtime returns.
exchange_choice best_exchange(const job_t* base, std::int32_t length, std::int32_t p, flowtime_t bound);

}  // namespace coupling

}  // namespace fsb

#pragma once
// The local search the population search applies to every new candidate:
// insertion and swap passes in turn, the first one chosen at random.

#include "population/random_order_search.hpp"
#include "types.hpp"

namespace fsb {

// value is the total flowtime of seq. Runs at least two passes, one of each
// kind, and stops at the first later pass that does not lower the value
// strictly. Returns the total flowtime of seq on return.
flowtime_t alternating_local_search(random_order_search_context& search, job_t* seq, flowtime_t value);

}  // namespace fsb

#pragma once
// The result of a replication: left by the program's replication step, checked
// and reported by the driver. In tosken they hold the current solution while
// its search runs. One pair per worker thread.

#include "types.hpp"

namespace fsb {

extern thread_local constinit sequence best_sequence;
extern thread_local constinit flowtime_t best_flowtime;

}  // namespace fsb

/*
 * Gives each thread its own result pair, starting from zero.
 */
#include "harness/replication_result.hpp"

namespace fsb {

thread_local constinit sequence best_sequence = {};
thread_local constinit flowtime_t best_flowtime = 0;

}  // namespace fsb

#pragma once
// The visiting order of the referenced local searches: the last candidate
// that strictly improved the block-insertion search's current solution.
// Written by tosken's replication step (the start solution) and by
// block_insertion_search; only read by the referenced searches. It holds
// the same job_count jobs as every sequence those searches improve.

#include "types.hpp"

namespace fsb {

extern thread_local constinit sequence reference_sequence;

}  // namespace fsb

#include "blockinsertion/tosken_replication.hpp"

#include <algorithm>

#include "blockinsertion/block_insertion_search.hpp"
#include "blockinsertion/reference_sequence.hpp"
#include "construction/multi_start_construction.hpp"
#include "harness/replication_result.hpp"
#include "instances/current_instance.hpp"

namespace fsb {

void tosken_replication() {
    best_flowtime = multi_start_construction(best_sequence);
    std::copy(best_sequence, best_sequence + job_count, reference_sequence);
    block_insertion_search();
}

}  // namespace fsb

/*
 * Allocates all working buffers up front; the trial sequence and matrix get one slot more than
 * there are jobs, and the filter row eight lanes per machine.
 */
#include "evaluation/evaluation_scratch.hpp"

namespace fsb {

evaluation_scratch::evaluation_scratch(const instance& inst)
    : stride_(inst.machines()),
      sequence_(static_cast<std::size_t>(inst.jobs()) + 1),
      rows_(table_entries(inst.jobs() + 1, inst.machines())),
      moves_reference_(static_cast<std::size_t>(inst.jobs())),
      rolling_row_(static_cast<std::size_t>(inst.machines())),
      floor_row_(static_cast<std::size_t>(inst.machines())),
      lane_filter_row_(table_entries(inst.machines(), FILTER_LANES)) {}

}  // namespace fsb

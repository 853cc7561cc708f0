#include "construction/construction_workspace.hpp"

namespace fsb {

namespace {

// A lane table row of jobs + GREEDY_BATCH entries, rounded up so that every
// machine's row starts on a 16-byte boundary (four int32 values).
std::size_t lane_row_length(position_t jobs) {
    const std::size_t length = static_cast<std::size_t>(jobs) + construction_workspace::GREEDY_BATCH;
    return (length + 3) / 4 * 4;
}

}  // namespace

construction_workspace::construction_workspace(const instance& inst, cancellation cancel)
    : cancel_(cancel),
      lane_stride_(lane_row_length(inst.jobs())),
      keys_(static_cast<std::size_t>(inst.jobs())),
      ordering_(static_cast<std::size_t>(inst.jobs())),
      built_(static_cast<std::size_t>(inst.jobs())),
      reinserted_(static_cast<std::size_t>(inst.jobs())),
      scheduled_(static_cast<std::size_t>(inst.jobs())),
      previous_row_(static_cast<std::size_t>(inst.machines())),
      candidate_row_(static_cast<std::size_t>(inst.machines())),
      weights_(static_cast<std::size_t>(inst.machines())),
      open_jobs_(static_cast<std::size_t>(inst.jobs()) + GREEDY_BATCH),
      lane_times_(lane_stride_ * (static_cast<std::size_t>(inst.machines()) + 1)),
      scores_(static_cast<std::size_t>(inst.jobs()) + GREEDY_BATCH),
      lane_previous_(static_cast<std::size_t>(inst.machines()) * GREEDY_LANES),
      lane_weights_(static_cast<std::size_t>(inst.machines()) * GREEDY_LANES) {}

}  // namespace fsb

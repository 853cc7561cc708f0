/*
 * Builds the state of one replication, refusing a largest block below one before the context's own
 * sequences are allocated.
 */
#include "blockinsertion/tosken_context.hpp"

#include <stdexcept>

namespace fsb {

namespace {

const tosken_parameters& checked(const tosken_parameters& params) {
    if (params.largest_block < 1) throw std::invalid_argument("tosken needs a largest block of at least one job");
    return params;
}

}  // namespace

// local_search keeps a raw pointer into reference_sequence, so that vector must be initialised
// first and never reallocated afterwards.
tosken_context::tosken_context(const instance& problem, const tosken_parameters& chosen, const solve_settings& settings)
    : replication_objects(problem, settings),
      params(checked(chosen)),
      reference_sequence(sequence_storage(problem)),
      local_search(cache, reference_sequence.data(), cancellation(settings.cancel), &ahead),
      current(inst),
      incumbent(inst),
      candidate_sequence(sequence_storage(problem)) {}

}  // namespace fsb

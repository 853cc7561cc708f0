/*
 * Sets up one replication's state, refusing a destruction size below 1 before any buffer is
 * allocated here.
 */
#include "iteratedgreedy/ig_context.hpp"

#include <stdexcept>

#include "search/acceptance_temperature.hpp"

namespace fsb {

namespace {

// Hands back its argument so that the test can sit in the initializer of the const member params,
// which cannot be assigned later.
const ig_parameters& checked(const ig_parameters& params) {
    if (params.destruction_size < 1) throw std::invalid_argument("ig needs a destruction of at least one job");
    return params;
}

}  // namespace

ig_context::ig_context(const instance& inst, const ig_parameters& params, const solve_settings& settings)
    : replication_objects(inst, settings),
      params(checked(params)),
      temperature(acceptance_temperature(inst, params.temperature_factor)),
      current(inst),
      best(inst),
      candidate(sequence_storage(inst)),
      removed(sequence_storage(inst)),
      partial(sequence_storage(inst)),
      order(sequence_storage(inst)) {}

}  // namespace fsb

/*
 * Builds the state of one replication, sizing the solutions and scratch sequences up front.
 */
#include "iteratedgreedy/ig_context.hpp"

#include <stdexcept>

#include "search/acceptance_temperature.hpp"

namespace fsb {

namespace {

// Hands the same reference back, so the check can sit in the initializer list: a destruction size
// of 0 throws before the temperature is computed or any sequence is allocated.
const ig_parameters& checked(const ig_parameters& params) {
    if (params.destruction_size < 1) throw std::invalid_argument("ig needs a destruction of at least one job");
    return params;
}

}  // namespace

ig_context::ig_context(const instance& problem, const ig_parameters& chosen, const solve_settings& settings)
    : replication_objects(problem, settings),
      params(checked(chosen)),
      temperature(acceptance_temperature(problem, chosen.temperature_factor)),
      current(inst),
      best(inst),
      candidate(sequence_storage(problem)),
      removed(sequence_storage(problem)),
      partial(sequence_storage(problem)),
      order(sequence_storage(problem)) {}

}  // namespace fsb

/*
 * Checks the parameters of a replication and then builds its storage, sized by the instance's job
 * count and the population size.
 */
#include "population/varnel_context.hpp"

#include <stdexcept>

namespace fsb {

namespace {

// Runs in the initializer of the params member, which is declared before members, so a population
// size of 0 throws before the population's vectors are sized.
const varnel_parameters& checked(const varnel_parameters& params) {
    if (params.population_size < 1) throw std::invalid_argument("varnel needs a population of at least one member");
    if (params.trials_per_phase < 1) throw std::invalid_argument("varnel needs at least one trial per phase");
    return params;
}

}  // namespace

varnel_context::varnel_context(const instance& inst, const varnel_parameters& params, const solve_settings& settings)
    : replication_objects(inst, settings),
      params(checked(params)),
      local_search(cache, rng, cancellation(settings.cancel)),
      relinking(inst.jobs()),
      members(params.population_size, inst.jobs()),
      member_keys(static_cast<std::size_t>(inst.jobs())),
      best(inst),
      trial(sequence_storage(inst)),
      chosen(sequence_storage(inst)),
      constructed(sequence_storage(inst)) {}

}  // namespace fsb

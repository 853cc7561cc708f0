/*
 * Builds the state of one replication from an instance, its parameters and settings, and refuses
 * counts below one by throwing.
 */
#include "population/varnel_context.hpp"

#include <stdexcept>

namespace fsb {

namespace {

const varnel_parameters& checked(const varnel_parameters& params) {
    if (params.population_size < 1) throw std::invalid_argument("varnel needs a population of at least one member");
    if (params.trials_per_phase < 1) throw std::invalid_argument("varnel needs at least one trial per phase");
    return params;
}

}  // namespace

// Initialization follows declaration order: the base comes first because local_search takes its
// cache, rng and ahead, and params runs the check before members is sized from given.
varnel_context::varnel_context(const instance& problem, const varnel_parameters& given, const solve_settings& settings)
    : replication_objects(problem, settings),
      params(checked(given)),
      local_search(cache, rng, cancellation(settings.cancel), &ahead),
      relinking(problem.jobs()),
      members(given.population_size, problem.jobs()),
      member_keys(static_cast<std::size_t>(problem.jobs())),
      best(inst),
      trial(sequence_storage(problem)),
      chosen(sequence_storage(problem)),
      constructed(sequence_storage(problem)) {}

}  // namespace fsb

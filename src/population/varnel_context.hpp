#pragma once
// Everything one replication of varnel works with: its instance and
// parameters, random stream, clock, departure cache, the scratch of its
// constructions, local searches and relinking, the population, the best
// sequence and the candidate sequences of an iteration. All of it is sized
// when the context is made, before the search starts.

#include <vector>

#include "construction/key_sort.hpp"
#include "instances/instance.hpp"
#include "population/population.hpp"
#include "population/random_order_search.hpp"
#include "population/relinking.hpp"
#include "population/varnel_program.hpp"
#include "search/parameter_declaration.hpp"
#include "search/replication_objects.hpp"
#include "search/solution.hpp"
#include "search/solve.hpp"
#include "types.hpp"

namespace fsb {

struct varnel_context : replication_objects {
    // The clock starts here, so that the replication's construction counts
    // against its budget. Throws std::invalid_argument for a parameter out
    // of its range. problem must outlive the context.
    varnel_context(const instance& problem, const varnel_parameters& given, const solve_settings& settings)
        : replication_objects(problem, settings),
          params(checked_parameters<varnel_parameters>(given, varnel_declarations)),
          local_search(cache, rng, cancellation(settings.cancel), &ahead),
          relinking(problem.jobs()),
          members(given.population_size, problem.jobs()),
          member_keys(static_cast<std::size_t>(problem.jobs())),
          best(inst),
          trial(sequence_storage(problem)),
          chosen(sequence_storage(problem)),
          constructed(sequence_storage(problem)) {}

    const varnel_parameters params;
    random_order_search_context local_search;  // over cache and rng
    relinking_workspace relinking;
    population members;
    std::vector<sort_key> member_keys;  // the draws that order a random member

    // The best sequence met in the replication and its flowtime.
    solution best;

    // An iteration's candidates: the perturbed trial, the chosen one (the
    // best trial of a phase, also the relinking's result) and the
    // constructed one.
    std::vector<job_t> trial;
    std::vector<job_t> chosen;
    std::vector<job_t> constructed;
};

}  // namespace fsb

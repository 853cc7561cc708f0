#pragma once
// Everything one replication of the iterated greedy works with: its
// instance and parameters, random stream, clock, departure cache, the
// current and the best solution, and the scratch of an iteration (the
// sequence being destroyed and rebuilt, the jobs removed, the sequence
// without one job, the visiting order of the local search). All of it is
// sized when the context is made, before the search starts.

#include <vector>

#include "instances/instance.hpp"
#include "iteratedgreedy/ig_program.hpp"
#include "search/acceptance_temperature.hpp"
#include "search/parameter_declaration.hpp"
#include "search/replication_objects.hpp"
#include "search/solution.hpp"
#include "search/solve.hpp"
#include "types.hpp"

namespace fsb {

struct ig_context : replication_objects {
    // The clock starts here, so that the replication's construction counts
    // against its budget. Throws std::invalid_argument for a parameter out
    // of its range. problem must outlive the context.
    ig_context(const instance& problem, const ig_parameters& chosen, const solve_settings& settings)
        : replication_objects(problem, settings),
          params(checked_parameters<ig_parameters>(chosen, ig_declarations)),
          temperature(acceptance_temperature(problem, chosen.temperature_factor)),
          current(inst),
          best(inst),
          candidate(sequence_storage(problem)),
          removed(sequence_storage(problem)),
          partial(sequence_storage(problem)),
          order(sequence_storage(problem)) {}

    const ig_parameters params;
    const double temperature;  // of the acceptance of worse results, fixed by the instance
    solution current;
    solution best;
    std::vector<job_t> candidate;  // the iteration's sequence, jobs() entries
    std::vector<job_t> removed;    // the jobs its destruction took out
    std::vector<job_t> partial;    // a sequence without one job
    std::vector<job_t> order;      // the local search's visiting order of the job ids
};

}  // namespace fsb

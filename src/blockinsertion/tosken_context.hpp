#pragma once
// Everything one replication of tosken works with: its instance and
// parameters, random stream, clock, departure cache, the scratch of its
// construction and referenced searches, the visiting order, the current
// solution, the incumbent and the candidate. All of it is sized when the
// context is made, before the search starts.

#include <vector>

#include "blockinsertion/referenced_local_search.hpp"
#include "blockinsertion/tosken_program.hpp"
#include "instances/instance.hpp"
#include "search/parameter_declaration.hpp"
#include "search/replication_objects.hpp"
#include "search/solution.hpp"
#include "search/solve.hpp"
#include "types.hpp"

namespace fsb {

struct tosken_context : replication_objects {
    // The clock starts here, so that the replication's construction counts
    // against its budget. Throws std::invalid_argument for a parameter out
    // of its range. problem must outlive the context.
    tosken_context(const instance& problem, const tosken_parameters& chosen, const solve_settings& settings)
        : replication_objects(problem, settings),
          params(checked_parameters<tosken_parameters>(chosen, tosken_declarations)),
          reference_sequence(sequence_storage(problem)),
          local_search(cache, reference_sequence.data(), cancellation(settings.cancel), &ahead),
          current(inst),
          incumbent(inst),
          candidate_sequence(sequence_storage(problem)) {}

    const tosken_parameters params;

    // The visiting order of the referenced searches: the last candidate that
    // strictly improved the current solution (or the start solution).
    std::vector<job_t> reference_sequence;
    referenced_search_context local_search;  // over cache and reference_sequence

    // The solution the search moves from, which an accepted worse candidate
    // can make worse; when the search returns it holds the result.
    solution current;
    // The best current solution seen at the end of a pass (or the start one).
    solution incumbent;
    // One iteration's block move and local search result.
    std::vector<job_t> candidate_sequence;
};

}  // namespace fsb

/*
 * Runs one replication in a context local to the call, and describes the program for the table.
 */
#include "iteratedgreedy/ig_program.hpp"

#include <utility>

#include "iteratedgreedy/ig_context.hpp"
#include "iteratedgreedy/iterated_greedy.hpp"

namespace fsb {

solve_result solve(const instance& inst, const ig_parameters& params, const solve_settings& settings) {
    ig_context ctx(inst, params, settings);
    iterated_greedy(ctx);
    return finished_search(std::move(ctx.best), ctx.clock);
}

// The entry is built on the first call and shared by later ones, so the reference stays valid.
const program& ig_program() {
    static const program entry = declared_program<ig_parameters, ig_declarations, solve>(
        "ig", "iterated greedy: destruction and greedy reconstruction, insertion local search, exponential acceptance",
        "iteration", "iterations");
    return entry;
}

}  // namespace fsb

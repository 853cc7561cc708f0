/*
 * Runs one replication from a fresh context to its result, setting up the population before the
 * search that reads it.
 */
#include "population/varnel_replication.hpp"

#include <utility>

#include "population/population.hpp"
#include "population/population_search.hpp"

namespace fsb {

void varnel_replication(varnel_context& ctx) {
    init_population(ctx);
    population_search(ctx);
}

solve_result solve(const instance& inst, const varnel_parameters& params, const solve_settings& settings) {
    varnel_context ctx(inst, params, settings);
    varnel_replication(ctx);
    // ctx ends with this function, so its best solution can be moved out.
    return finished_search(std::move(ctx.best), ctx.clock);
}

}  // namespace fsb

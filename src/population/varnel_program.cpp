#include "population/varnel_program.hpp"

#include <utility>

#include "population/population_search.hpp"
#include "population/varnel_context.hpp"

namespace fsb {

solve_result solve(const instance& inst, const varnel_parameters& params, const solve_settings& settings) {
    varnel_context ctx(inst, params, settings);
    varnel_replication(ctx);
    return finished_search(std::move(ctx.best), ctx.clock);
}

const program& varnel_program() {
    static const program entry = declared_program<varnel_parameters, varnel_declarations, solve>(
        "varnel", "population search: random moves, random-order local searches, path relinking, randomized greedy",
        "iteration", "iterations");
    return entry;
}

}  // namespace fsb

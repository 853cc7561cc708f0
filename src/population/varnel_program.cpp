/*
 * Runs one replication on a fresh context, and describes the search as a program entry with
 * parameters and a memory estimate.
 */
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

namespace {

// The population: each member a sequence and its flowtime.
double population_bytes(position_t jobs, const parameter_values& values) {
    const varnel_parameters params = bound_parameters<varnel_parameters>(varnel_declarations, values);
    // Converting before multiplying keeps large sizes from overflowing integers; 6 members of 100
    // jobs give 600 job_t plus 6 flowtime_t.
    return static_cast<double>(params.population_size) *
           (static_cast<double>(jobs) * sizeof(job_t) + sizeof(flowtime_t));
}

}  // namespace

const program& varnel_program() {
    // Built once, on the first call, so the reference stays valid for the pointers program_table
    // keeps.
    static const program entry = [] {
        program made = declared_program<varnel_parameters, varnel_declarations, solve>(
            "varnel", "population search: random moves, random-order local searches, path relinking, randomized greedy",
            "iteration", "iterations");
        made.memory = {"population", population_bytes};
        return made;
    }();
    return entry;
}

}  // namespace fsb

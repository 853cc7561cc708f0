#include "population/varnel_program.hpp"

#include "population/varnel_parameters.hpp"
#include "population/varnel_replication.hpp"

namespace fsb {

namespace {

// values in the order of the entry's parameters.
solve_result solve_values(const instance& inst, const parameter_values& values, const solve_settings& settings) {
    varnel_parameters params;
    params.greedy_weight = values[0];
    params.population_size = static_cast<position_t>(values[1]);
    params.trials_per_phase = static_cast<position_t>(values[2]);
    return solve(inst, params, settings);
}

// The population: each member a sequence and its flowtime.
double population_bytes(position_t jobs, const parameter_values& values) {
    return values[1] * (static_cast<double>(jobs) * sizeof(job_t) + sizeof(flowtime_t));
}

}  // namespace

const program& varnel_program() {
    static const varnel_parameters defaults;
    static const program entry{
        "varnel",
        "population search: random moves, random-order local searches, path relinking, randomized greedy",
        "iteration",
        "iterations",
        {
            {"greedy-weight", defaults.greedy_weight, false, 0.0, false, 1.0,
             "share of the weighted departure sum in the greedy index of the constructed member"},
            {"population", static_cast<double>(defaults.population_size), true, 1.0, false, UNBOUNDED,
             "members of the population"},
            {"trials", static_cast<double>(defaults.trials_per_phase), true, 1.0, false, UNBOUNDED,
             "perturbed trials of the best-based and of the member-based phase"},
        },
        solve_values,
        {"population", population_bytes}};
    return entry;
}

}  // namespace fsb

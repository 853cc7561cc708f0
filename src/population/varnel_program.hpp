#pragma once
// varnel as a program: its parameters (the struct whose defaults are the
// program's own, and each parameter's declaration), its library call and
// its entry in the program table.

#include "instances/instance.hpp"
#include "search/parameter_declaration.hpp"
#include "search/program.hpp"
#include "search/solve.hpp"
#include "types.hpp"

namespace fsb {

struct varnel_parameters {
    // The share of the weighted departure sum in the greedy index of the
    // constructed member.
    double greedy_weight = 0.35;
    // Members of the population, at least 1.
    position_t population_size = 6;
    // Perturbed trials of the best-based and of the member-based phase, at
    // least 1 each.
    position_t trials_per_phase = 6;
};

inline constexpr parameter_declaration<varnel_parameters> varnel_declarations[] = {
    {"greedy-weight", &varnel_parameters::greedy_weight, from_to(0, 1),
     "share of the weighted departure sum in the greedy index of the constructed member"},
    {"population", &varnel_parameters::population_size, at_least(1), tuned_in(1, 20), "members of the population"},
    {"trials", &varnel_parameters::trials_per_phase, at_least(1), tuned_in(1, 20),
     "perturbed trials of the best-based and of the member-based phase"},
};

// One replication of varnel on inst (varnel_replication on a fresh
// context); the result is the best sequence met. Throws
// std::invalid_argument for a parameter out of its range.
solve_result solve(const instance& inst, const varnel_parameters& params, const solve_settings& settings);

const program& varnel_program();

}  // namespace fsb

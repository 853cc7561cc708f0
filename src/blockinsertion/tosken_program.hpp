#pragma once
// tosken as a program: its parameters (the struct whose defaults are the
// program's own, and each parameter's declaration), its library call and
// its entry in the program table.

#include "instances/instance.hpp"
#include "search/parameter_declaration.hpp"
#include "search/program.hpp"
#include "search/solve.hpp"
#include "types.hpp"

namespace fsb {

struct tosken_parameters {
    // The share of the weighted departure sum in the greedy index of the
    // start solution.
    double greedy_weight = 0.55;
    // The acceptance temperature is this factor times a tenth of the mean
    // processing time.
    double temperature_factor = 0.2;
    // A pass tries block sizes 1 to largest_block, or to one below the
    // number of jobs on smaller instances, so that a block always leaves a
    // partial sequence.
    position_t largest_block = 16;
    // A block move makes 1 + (partial length * this, truncated) trials.
    double block_trial_fraction = 0.3;
};

inline constexpr parameter_declaration<tosken_parameters> tosken_declarations[] = {
    {"greedy-weight", &tosken_parameters::greedy_weight, from_to(0, 1),
     "share of the weighted departure sum in the greedy index of the start solution"},
    {"temperature-factor", &tosken_parameters::temperature_factor, at_least(0), tuned_in(0, 2),
     "acceptance temperature over a tenth of the mean processing time"},
    {"largest-block", &tosken_parameters::largest_block, at_least(1), tuned_in(1, 32),
     "largest block a pass moves (used as at most jobs - 1)"},
    {"trial-fraction", &tosken_parameters::block_trial_fraction, above_up_to(0, 1), tuned_in(0.01, 1),
     "a block move makes 1 + partial length x this trials"},
};

// One replication of tosken on inst (tosken_replication on a fresh
// context). Throws std::invalid_argument for a parameter out of its range.
solve_result solve(const instance& inst, const tosken_parameters& params, const solve_settings& settings);

const program& tosken_program();

}  // namespace fsb

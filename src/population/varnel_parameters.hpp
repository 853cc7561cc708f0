#pragma once
// The settings of varnel's search. The defaults are the program's own, so
// varnel_parameters{} is what the varnel program runs.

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

}  // namespace fsb

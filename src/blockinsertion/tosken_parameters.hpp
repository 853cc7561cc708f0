#pragma once
// The settings of tosken's search. The defaults are the program's own, so
// tosken_parameters{} is what the tosken program runs.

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

}  // namespace fsb

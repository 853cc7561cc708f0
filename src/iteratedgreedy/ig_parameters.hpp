#pragma once
// The settings of the iterated greedy. The defaults are the program's own
// (the standard calibration of the iterated greedy), so ig_parameters{} is
// what the ig program runs.

#include "types.hpp"

namespace fsb {

struct ig_parameters {
    // Jobs an iteration's destruction removes, at least 1; used as
    // min(d, jobs - 1) on each instance.
    position_t destruction_size = 4;
    // The acceptance temperature of worse results is this factor times a
    // tenth of the mean processing time (tosken's temperature).
    double temperature_factor = 0.4;
};

}  // namespace fsb

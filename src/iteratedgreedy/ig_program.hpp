#pragma once
// ig as a program: its parameters (the struct whose defaults are the
// program's own, the standard calibration of the iterated greedy, and each
// parameter's declaration), its library call and its entry in the program
// table.

#include "instances/instance.hpp"
#include "search/parameter_declaration.hpp"
#include "search/program.hpp"
#include "search/solve.hpp"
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

inline constexpr parameter_declaration<ig_parameters> ig_declarations[] = {
    {"destruction-size", &ig_parameters::destruction_size, at_least(1), tuned_in(1, 10),
     "jobs an iteration removes and puts back (at most jobs - 1)"},
    {"temperature-factor", &ig_parameters::temperature_factor, at_least(0), tuned_in(0, 2),
     "acceptance temperature over a tenth of the mean processing time"},
};

// One replication of ig on inst: its start, then its iterations until the
// budget is spent; the result is the best solution met. Throws
// std::invalid_argument for a parameter out of its range.
solve_result solve(const instance& inst, const ig_parameters& params, const solve_settings& settings);

const program& ig_program();

}  // namespace fsb

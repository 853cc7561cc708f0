/*
 * Presents the iterated greedy as a table entry whose solve function turns a positional list of
 * values into ig_parameters and runs one replication.
 */
#include "iteratedgreedy/ig_program.hpp"

#include "iteratedgreedy/ig_parameters.hpp"
#include "iteratedgreedy/ig_replication.hpp"

namespace fsb {

namespace {

// values in the order of the entry's parameters.
solve_result solve_values(const instance& inst, const parameter_values& values, const solve_settings& settings) {
    ig_parameters params;
    // The cast drops a fraction: 4.0 gives 4, and 4.7 would too.
    params.destruction_size = static_cast<position_t>(values[0]);
    params.temperature_factor = values[1];
    return solve(inst, params, settings);
}

}  // namespace

// Built on the first call and shared by later ones. The parameter rows must keep the order
// solve_values indexes, destruction size at 0 and temperature factor at 1; the defaults are read
// from ig_parameters, so they are stated once.
const program& ig_program() {
    static const ig_parameters defaults;
    static const program entry{
        "ig",
        "iterated greedy: destruction and greedy reconstruction, insertion local search, exponential acceptance",
        "iteration",
        "iterations",
        {
            {"destruction-size", static_cast<double>(defaults.destruction_size), true, 1.0, false, UNBOUNDED,
             "jobs an iteration removes and puts back (at most jobs - 1)"},
            {"temperature-factor", defaults.temperature_factor, false, 0.0, false, UNBOUNDED,
             "acceptance temperature over a tenth of the mean processing time"},
        },
        solve_values};
    return entry;
}

}  // namespace fsb

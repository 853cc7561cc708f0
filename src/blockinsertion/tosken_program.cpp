/*
 * Describes tosken as a table of named parameters with defaults and bounds, plus an adapter that
 * turns a list of values back into tosken_parameters and runs one replication. Order alone links
 * the two: a parameter added or moved in the table needs the same change in solve_values.
 */
#include "blockinsertion/tosken_program.hpp"

#include "blockinsertion/tosken_parameters.hpp"
#include "blockinsertion/tosken_replication.hpp"

namespace fsb {

namespace {

// values in the order of the entry's parameters.
solve_result solve_values(const instance& inst, const parameter_values& values, const solve_settings& settings) {
    tosken_parameters params;
    params.greedy_weight = values[0];
    params.temperature_factor = values[1];
    // The values are doubles; the cast drops any fraction, so 16.0 gives 16.
    params.largest_block = static_cast<position_t>(values[2]);
    params.block_trial_fraction = values[3];
    return solve(inst, params, settings);
}

}  // namespace

const program& tosken_program() {
    // Declared before entry, whose initialiser reads it; both are built once, on the first call,
    // and outlive the returned reference.
    static const tosken_parameters defaults;
    static const program entry{
        "tosken",
        "block-insertion search: block moves, referenced local searches, exponential acceptance of worse solutions",
        "pass",
        "passes",
        {
            {"greedy-weight", defaults.greedy_weight, false, 0.0, false, 1.0,
             "share of the weighted departure sum in the greedy index of the start solution"},
            {"temperature-factor", defaults.temperature_factor, false, 0.0, false, UNBOUNDED,
             "acceptance temperature over a tenth of the mean processing time"},
            {"largest-block", static_cast<double>(defaults.largest_block), true, 1.0, false, UNBOUNDED,
             "largest block a pass moves (at most jobs - 1)"},
            {"trial-fraction", defaults.block_trial_fraction, false, 0.0, true, 1.0,
             "a block move makes 1 + partial length x this trials"},
        },
        solve_values};
    return entry;
}

}  // namespace fsb

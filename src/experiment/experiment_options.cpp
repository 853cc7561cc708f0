/*
 * Names the budget clocks and makes the default options, filling the instance selection, which has
 * no initializer.
 */
#include "experiment/experiment_options.hpp"

namespace fsb {

const char* budget_clock_name(budget_clock clock) { return clock == budget_clock::cpu ? "cpu" : "wall"; }

experiment_options default_options() {
    experiment_options options;
    for (bool& selected : options.instance_selected) selected = true;
    return options;
}

}  // namespace fsb

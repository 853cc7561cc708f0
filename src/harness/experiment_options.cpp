/*
 * Builds the default options: the struct's own initial values with every instance selected.
 */
#include "harness/experiment_options.hpp"

namespace fsb {

experiment_options default_options() {
    experiment_options options;
    for (bool& selected : options.instance_selected) selected = true;
    return options;
}

}  // namespace fsb

#include "search/program.hpp"

#include <utility>

namespace fsb {

parameter_values program::defaults() const {
    parameter_values values;
    values.reserve(parameters.size());
    for (const program_parameter& parameter : parameters) values.push_back(parameter.default_value);
    return values;
}

replication_search program::search(parameter_values values) const {
    return [solve = solve, values = std::move(values)](const instance& inst, const solve_settings& settings) {
        return solve(inst, values, settings);
    };
}

}  // namespace fsb

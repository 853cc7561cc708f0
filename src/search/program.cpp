/*
 * Turns a parameter's declared range into text, tests values against it and binds values to a
 * program's solve. An empty string means a valid value: parameter_problem passes it through from
 * value_problem and otherwise puts the option and value in front. Lists of values are matched to
 * parameters by index alone.
 */
#include "search/program.hpp"

#include <cmath>
#include <utility>

#include "text/shortest_decimal.hpp"

namespace fsb {

std::string range_text(const program_parameter& parameter) {
    const value_range& valid = parameter.valid;
    if (std::isinf(valid.highest)) return ">= " + shortest_decimal(valid.lowest);
    return (valid.lowest_excluded ? "(" : "[") + shortest_decimal(valid.lowest) + ", " +
           shortest_decimal(valid.highest) + "]";
}

std::string value_problem(const program_parameter& parameter, double value) {
    // Infinity must be refused here, since it would pass the upper test of an unbounded range.
    if (!std::isfinite(value)) return "must be a number";
    if (parameter.integral && !(value == std::floor(value) && value <= 2147483647.0))
        return "must be a whole number " + range_text(parameter) + " up to 2147483647";
    const value_range& valid = parameter.valid;
    const bool below = valid.lowest_excluded ? !(value > valid.lowest) : !(value >= valid.lowest);
    // An unbounded range reads "must be >= 1", a bounded one "must be in [0, 1]".
    if (below || !(value <= valid.highest))
        return "must be " + std::string(std::isinf(valid.highest) ? "" : "in ") + range_text(parameter);
    return {};
}

std::string parameter_problem(const program_parameter& parameter, double value) {
    const std::string problem = value_problem(parameter, value);
    if (problem.empty()) return problem;
    return "--" + std::string(parameter.name) + " " + shortest_decimal(value) + " " + problem;
}

parameter_values program::defaults() const {
    parameter_values values;
    values.reserve(parameters.size());
    for (const program_parameter& parameter : parameters) values.push_back(parameter.default_value);
    return values;
}

replication_search program::search(parameter_values values) const {
    // Captures copies of the solve pointer and the values, not this, so the search can outlive the
    // program object.
    return [solve = solve, values = std::move(values)](const instance& inst, const solve_settings& settings) {
        return solve(inst, values, settings);
    };
}

std::string program::parameters_text(const parameter_values& values) const {
    std::string text;
    for (std::size_t k = 0; k < parameters.size(); ++k) {
        text += (k == 0 ? "" : ";") + std::string(parameters[k].name) + "=";
        // values needs an entry for every parameter; the index is not checked.
        append_shortest(text, values[k]);
    }
    return text;
}

}  // namespace fsb

#include "search/program.hpp"

#include <charconv>
#include <cmath>
#include <utility>

namespace fsb {

namespace {

std::string shortest(double value) {
    char digits[32];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, error == std::errc() ? end : digits);
}

}  // namespace

std::string range_text(const program_parameter& parameter) {
    if (std::isinf(parameter.highest)) return ">= " + shortest(parameter.lowest);
    return (parameter.lowest_excluded ? "(" : "[") + shortest(parameter.lowest) + ", " + shortest(parameter.highest) +
           "]";
}

std::string value_problem(const program_parameter& parameter, double value) {
    if (parameter.integral && !(value == std::floor(value) && value <= 2147483647.0))
        return "must be a whole number " + range_text(parameter) + " up to 2147483647";
    const bool below = parameter.lowest_excluded ? !(value > parameter.lowest) : !(value >= parameter.lowest);
    if (below || !(value <= parameter.highest))
        return "must be " + std::string(std::isinf(parameter.highest) ? "" : "in ") + range_text(parameter);
    return {};
}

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

std::string program::parameters_text(const parameter_values& values) const {
    std::string text;
    for (std::size_t k = 0; k < parameters.size(); ++k)
        text += (k == 0 ? "" : ";") + std::string(parameters[k].name) + "=" + shortest(values[k]);
    return text;
}

}  // namespace fsb

#pragma once
// Each parameter of a search declared once, bound to the field of the
// search's parameters struct that holds it: its option name, the values it
// may take, the range to tune it in and a one-line description. Whether it
// is integral follows from the field (a count is a position_t), and its
// default is the struct's. From the declarations come the program entry's
// parameter list and its solve over parameter values (declared_program) and
// the range check of the search's own library call (checked_parameters),
// so that the command line, fsb, Python and the library refuse the same
// values; the library says so as the command line would ("--greedy-weight 2
// must be in [0, 1]").
//
// A declaration is made at compile time, and one that cannot be right does
// not compile: a default out of its range, a tuning range outside the valid
// one, or no tuning range where the valid range has no upper bound or is
// open at its lowest value (a tuning searches a closed range).

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "instances/instance.hpp"
#include "search/program.hpp"
#include "search/solve.hpp"
#include "types.hpp"

namespace fsb {

// The value ranges of declarations: ">= lowest", "[lowest, highest]",
// "(lowest, highest]".
constexpr value_range at_least(double lowest) { return {lowest, false, UNBOUNDED}; }
constexpr value_range from_to(double lowest, double highest) { return {lowest, false, highest}; }
constexpr value_range above_up_to(double lowest, double highest) { return {lowest, true, highest}; }

// The closed range a tuning searches.
struct tuning_range {
    double lowest;
    double highest;
};
constexpr tuning_range tuned_in(double lowest, double highest) { return {lowest, highest}; }

template <typename parameters>
class parameter_declaration {
public:
    // A closed, bounded valid range is also the range to tune in.
    template <typename field_type>
    consteval parameter_declaration(std::string_view name, field_type parameters::*field, value_range valid,
                                    std::string_view description)
        : parameter_declaration(name, field, valid, tuned_in(valid.lowest, valid.highest), description) {}

    template <typename field_type>
    consteval parameter_declaration(std::string_view name, field_type parameters::*field, value_range valid,
                                    tuning_range tuning, std::string_view description) {
        static_assert(std::is_same_v<field_type, double> || std::is_same_v<field_type, position_t>,
                      "a parameter is a double or a count (position_t)");
        if constexpr (std::is_same_v<field_type, double>)
            real_ = field;
        else
            count_ = field;
        parameter_ = {.name = name,
                      .default_value = value(parameters{}),
                      .integral = std::is_same_v<field_type, position_t>,
                      .valid = valid,
                      .tuning_lowest = tuning.lowest,
                      .tuning_highest = tuning.highest,
                      .description = description};
        // Each failed test below is a compile error at the declaration.
        if (name.empty() || description.empty()) throw "a parameter needs a name and a description";
        if (!(valid.lowest < valid.highest)) throw "the valid range must hold more than one value";
        if (!within(valid, parameter_.default_value)) throw "the default must be in the valid range";
        if (!(tuning.highest < UNBOUNDED)) throw "a parameter without an upper bound needs a range to tune it in";
        if (!(tuning.lowest < tuning.highest) || !within(valid, tuning.lowest) || !within(valid, tuning.highest))
            throw "the tuning range must lie within the valid one (above lowest where that is excluded)";
        if (parameter_.integral && (!whole(valid.lowest) || !whole(tuning.lowest) || !whole(tuning.highest)))
            throw "a count's bounds must be whole numbers";
    }

    const program_parameter& parameter() const { return parameter_; }

    constexpr double value(const parameters& params) const {
        return real_ != nullptr ? params.*real_ : static_cast<double>(params.*count_);
    }
    // given must be valid: for a count, a whole number in range.
    constexpr void set(parameters& params, double given) const {
        if (real_ != nullptr)
            params.*real_ = given;
        else
            params.*count_ = static_cast<position_t>(given);
    }

private:
    static constexpr bool within(const value_range& valid, double value) {
        return (valid.lowest_excluded ? value > valid.lowest : value >= valid.lowest) && value <= valid.highest;
    }
    static constexpr bool whole(double value) { return value == static_cast<double>(static_cast<long long>(value)); }

    program_parameter parameter_{};
    double parameters::*real_ = nullptr;
    position_t parameters::*count_ = nullptr;
};

// params, when each value is in its declared range; else throws
// std::invalid_argument naming the first that is not, as the command line
// does ("--greedy-weight 2 must be in [0, 1]").
template <typename parameters>
const parameters& checked_parameters(const parameters& params,
                                     std::span<const parameter_declaration<parameters>> declarations) {
    for (const parameter_declaration<parameters>& declaration : declarations) {
        const std::string problem = parameter_problem(declaration.parameter(), declaration.value(params));
        if (!problem.empty()) throw std::invalid_argument(problem);
    }
    return params;
}

// The struct of values (one per declaration, in order), its fields out of
// the values the same way checked; throws std::invalid_argument for values
// of another count or one out of range (a count given 1.5, say).
template <typename parameters>
parameters bound_parameters(std::span<const parameter_declaration<parameters>> declarations,
                            const parameter_values& values) {
    if (values.size() != declarations.size())
        throw std::invalid_argument(std::to_string(declarations.size()) + " parameter values expected, " +
                                    std::to_string(values.size()) + " given");
    parameters params;
    for (std::size_t k = 0; k < declarations.size(); ++k) {
        const std::string problem = parameter_problem(declarations[k].parameter(), values[k]);
        if (!problem.empty()) throw std::invalid_argument(problem);
        declarations[k].set(params, values[k]);
    }
    return params;
}

// The program entry of a search whose parameters are declared by
// declarations and whose library call is search_solve: its parameter list
// in the declarations' order, and its solve over values, which binds them
// to the struct once per replication.
template <typename parameters, const auto& declarations,
          solve_result (*search_solve)(const instance&, const parameters&, const solve_settings&)>
program declared_program(std::string_view name, std::string_view description, std::string_view step,
                         std::string_view steps) {
    std::vector<program_parameter> list;
    for (const parameter_declaration<parameters>& declaration : declarations) list.push_back(declaration.parameter());
    return {name,
            description,
            step,
            steps,
            std::move(list),
            [](const instance& inst, const parameter_values& values, const solve_settings& settings) {
                return search_solve(inst, bound_parameters<parameters>(declarations, values), settings);
            }};
}

}  // namespace fsb

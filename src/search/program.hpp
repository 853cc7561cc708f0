#pragma once
// What a program of the system is to everything that runs it (the programs'
// entry, fsb, the Python binding, the benchmarks, the tests): its name, what
// it does, its parameters with their defaults and ranges, and its solve over
// parameter values. Each search makes its entry from the declarations of its
// parameters (search/parameter_declaration.hpp); the program table lists
// the entries.

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "instances/instance.hpp"
#include "search/replication_search.hpp"
#include "search/solve.hpp"

namespace fsb {

// The highest value of a parameter without an upper bound.
inline constexpr double UNBOUNDED = std::numeric_limits<double>::infinity();

// The values a parameter may take: from lowest (or above it) up to highest.
struct value_range {
    double lowest;
    bool lowest_excluded;  // the range is open at lowest
    double highest;        // UNBOUNDED: none
};

struct program_parameter {
    std::string_view name;  // the option, without its leading "--"
    double default_value;
    bool integral;  // a count: whole numbers up to 2147483647
    value_range valid;
    // The closed range a tuning searches, within the valid one and bounded
    // where that is not.
    double tuning_lowest;
    double tuning_highest;
    std::string_view description;  // one line
};

// "[0, 1]", "(0, 1]", ">= 1".
std::string range_text(const program_parameter& parameter);
// What is wrong with value for parameter ("must be in [0, 1]"), or empty.
std::string value_problem(const program_parameter& parameter, double value);
// The same said of the option and the value, as the command line would
// ("--greedy-weight 2 must be in [0, 1]"), or empty.
std::string parameter_problem(const program_parameter& parameter, double value);

// One value per parameter, in the program's order.
using parameter_values = std::vector<double>;

// The memory that a search holds for its parameters' sake (a population of
// sequences), beyond the storage its instance itself sizes: checked against
// the machine's memory before a run starts.
struct parameter_memory {
    std::string_view parameter;                                                  // the one whose value asks for it
    double (*bytes)(position_t jobs, const parameter_values& values) = nullptr;  // null: none
};

struct program {
    std::string_view name;
    std::string_view description;  // one line
    // The unit of its iteration budget and of a trace's step ("iteration",
    // "pass"), and its plural.
    std::string_view step;
    std::string_view steps;
    std::vector<program_parameter> parameters;
    // Throws std::invalid_argument for values that are not one in range per
    // parameter.
    solve_result (*solve)(const instance& inst, const parameter_values& values, const solve_settings& settings);
    parameter_memory memory{};

    // The default of every parameter, in order: what the program runs.
    parameter_values defaults() const;
    // The program's solve with values bound.
    replication_search search(parameter_values values) const;
    // "name=value;..." in the parameters' order, each value in the shortest
    // decimal that reads back as the same double: how results rows record
    // the parameters a replication ran with.
    std::string parameters_text(const parameter_values& values) const;
};

}  // namespace fsb

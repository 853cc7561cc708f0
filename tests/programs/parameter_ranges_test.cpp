// Every parameter of every program refuses the values out of its range in
// the library calls, the entry's solve over values and each search's own
// solve over its struct alike, naming the parameter, the value and the range
// as the command line does; the bounds themselves are taken.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "blockinsertion/tosken_program.hpp"
#include "instances/instance.hpp"
#include "iteratedgreedy/ig_program.hpp"
#include "population/varnel_program.hpp"
#include "programs/program_table.hpp"
#include "search/parameter_declaration.hpp"
#include "search/program.hpp"
#include "search/solve.hpp"
#include "text/shortest_decimal.hpp"

namespace fsb {
namespace {

solve_settings one_step() {
    solve_settings settings;
    settings.budget = search_budget{1, 0.0};
    return settings;
}

// Just below the range, just above it where it has an upper bound, and
// between two whole numbers for a count.
std::vector<double> refused_values(const program_parameter& parameter) {
    const value_range& valid = parameter.valid;
    std::vector<double> values{valid.lowest_excluded ? valid.lowest : valid.lowest - (parameter.integral ? 1 : 0.01)};
    if (!std::isinf(valid.highest)) values.push_back(valid.highest + (parameter.integral ? 1 : 0.01));
    if (parameter.integral) values.push_back(parameter.default_value + 0.5);
    return values;
}

// Runs call, which must throw std::invalid_argument naming the option, the
// value and the range.
template <typename call>
void expect_refused(const program_parameter& parameter, double value, const call& run, const std::string& where) {
    const std::string start = "--" + std::string(parameter.name) + " " + shortest_decimal(value) + " must be ";
    try {
        run();
        ADD_FAILURE() << where << ": " << start << "...: accepted";
    } catch (const std::invalid_argument& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind(start, 0), 0u) << where << ": " << message;
        EXPECT_NE(message.find(range_text(parameter)), std::string::npos) << where << ": " << message;
    }
}

TEST(ParameterRanges, EveryProgramsSolveOverValuesRefusesEachValueOutOfRange) {
    const instance inst = instance::benchmark(0);
    for (const program* entry : program_table())
        for (std::size_t k = 0; k < entry->parameters.size(); ++k)
            for (const double bad : refused_values(entry->parameters[k])) {
                parameter_values values = entry->defaults();
                values[k] = bad;
                expect_refused(
                    entry->parameters[k], bad, [&] { entry->solve(inst, values, one_step()); },
                    std::string(entry->name));
            }
}

TEST(ParameterRanges, EveryProgramTakesTheBoundsOfEachRange) {
    const instance inst = instance::benchmark(0);
    for (const program* entry : program_table())
        for (std::size_t k = 0; k < entry->parameters.size(); ++k) {
            const value_range& valid = entry->parameters[k].valid;
            std::vector<double> bounds;
            if (!valid.lowest_excluded) bounds.push_back(valid.lowest);
            if (!std::isinf(valid.highest)) bounds.push_back(valid.highest);
            for (const double bound : bounds) {
                parameter_values values = entry->defaults();
                values[k] = bound;
                EXPECT_NO_THROW(entry->solve(inst, values, one_step()))
                    << entry->name << " --" << entry->parameters[k].name << " " << bound;
            }
        }
}

// A search's own solve over its struct: each field set out of range in turn
// (a count's field holds whole numbers only).
template <typename parameters, std::size_t count>
void expect_struct_refusals(const parameter_declaration<parameters> (&declarations)[count], const char* search) {
    const instance inst = instance::benchmark(0);
    for (const parameter_declaration<parameters>& declaration : declarations)
        for (const double bad : refused_values(declaration.parameter())) {
            if (bad != std::floor(bad) && declaration.parameter().integral) continue;
            parameters params;
            declaration.set(params, bad);
            expect_refused(
                declaration.parameter(), bad, [&] { solve(inst, params, one_step()); }, search);
        }
}

TEST(ParameterRanges, EachSearchsOwnSolveRefusesEachFieldOutOfRange) {
    expect_struct_refusals(varnel_declarations, "varnel");
    expect_struct_refusals(tosken_declarations, "tosken");
    expect_struct_refusals(ig_declarations, "ig");
}

}  // namespace
}  // namespace fsb

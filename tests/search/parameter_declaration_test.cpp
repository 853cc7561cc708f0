// The declarations of a small parameters struct: the entry they make, the
// binding of values to the struct's fields, and what they refuse, in the
// command line's words.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "instances/instance.hpp"
#include "search/parameter_declaration.hpp"
#include "search/program.hpp"
#include "search/solve.hpp"
#include "types.hpp"

namespace fsb {
namespace {

// The defaults below are what the entry must list, and each differs from the other two, so a value
// bound to the wrong field shows up.
struct toy_parameters {
    double weight = 0.25;
    position_t count = 3;
    double fraction = 0.5;
};

// The order here is the order of the values in every parameter_values list below: weight, count,
// fraction. Reordering the rows changes what {1, 7, 0.125} means. Only weight goes without
// tuned_in, since its range is closed and bounded at both ends.
inline constexpr parameter_declaration<toy_parameters> toy_declarations[] = {
    {"weight", &toy_parameters::weight, from_to(0, 1), "a share"},
    {"count", &toy_parameters::count, at_least(1), tuned_in(1, 8), "a count"},
    {"fraction", &toy_parameters::fraction, above_up_to(0, 1), tuned_in(0.05, 1), "a fraction"},
};

// The struct a solve was given, read back from its result.
solve_result toy_solve(const instance&, const toy_parameters& params, const solve_settings&) {
    // Each parameter travels in a result field of its own, so a test can check the three bindings
    // separately; the fields' usual meanings play no part.
    solve_result result;
    result.time_to_best_ms = params.weight;
    result.flowtime = params.count;
    result.total_time_ms = params.fraction;
    return result;
}

const program& toy_program() {
    // Built on the first call and shared by all later ones, so references into the entry, such as
    // its parameter list, stay valid between calls.
    static const program entry =
        declared_program<toy_parameters, toy_declarations, toy_solve>("toy", "a test", "step", "steps");
    return entry;
}

TEST(ParameterDeclaration, TheEntryListsTheStructsDefaultsWithTheDeclaredRanges) {
    const std::vector<program_parameter>& list = toy_program().parameters;
    // Fatal on a mismatch, because the lines below index the list up to 2.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(toy_program().defaults(), (parameter_values{0.25, 3, 0.5}));
    EXPECT_EQ(toy_program().parameters_text(toy_program().defaults()), "weight=0.25;count=3;fraction=0.5");
    // Integral where the field is a count.
    EXPECT_FALSE(list[0].integral);
    EXPECT_TRUE(list[1].integral);
    EXPECT_FALSE(list[2].integral);
    EXPECT_EQ(range_text(list[0]), "[0, 1]");
    EXPECT_EQ(range_text(list[1]), ">= 1");
    EXPECT_EQ(range_text(list[2]), "(0, 1]");
    // A closed bounded range is tuned whole; the others where declared.
    EXPECT_EQ(list[0].tuning_lowest, 0.0);
    EXPECT_EQ(list[0].tuning_highest, 1.0);
    EXPECT_EQ(list[1].tuning_highest, 8.0);
    EXPECT_EQ(list[2].tuning_lowest, 0.05);
    EXPECT_EQ(list[2].description, "a fraction");
}

TEST(ParameterDeclaration, TheEntrysSolveBindsEachValueToItsField) {
    // None of these values is its field's default, so a solve that ignored them would fail here.
    // 0.125 has an exact binary form, which lets the comparison be exact.
    const solve_result result = toy_program().solve(instance::benchmark(0), {1, 7, 0.125}, solve_settings{});
    EXPECT_EQ(result.time_to_best_ms, 1.0);
    EXPECT_EQ(result.flowtime, 7);
    EXPECT_EQ(result.total_time_ms, 0.125);
}

TEST(ParameterDeclaration, ValuesOutOfRangeAreRefusedInTheCommandLinesWords) {
    struct refusal {
        parameter_values values;
        const char* message;
    };
    // Each of the first nine cases spoils one value and leaves the other two at their defaults, so
    // the message can only come from that one. The last case is one value short and is refused by
    // its count, with no parameter named.
    const refusal cases[] = {
        {{2, 3, 0.5}, "--weight 2 must be in [0, 1]"},
        {{-0.5, 3, 0.5}, "--weight -0.5 must be in [0, 1]"},
        {{NAN, 3, 0.5}, "--weight nan must be a number"},
        {{0.25, 0, 0.5}, "--count 0 must be >= 1"},
        {{0.25, 1.5, 0.5}, "--count 1.5 must be a whole number >= 1 up to 2147483647"},
        // Beyond a count's width: refused before the field could take it.
        {{0.25, 3e9, 0.5}, "--count 3e+09 must be a whole number >= 1 up to 2147483647"},
        {{0.25, INFINITY, 0.5}, "--count inf must be a number"},
        {{0.25, 3, 0}, "--fraction 0 must be in (0, 1]"},
        {{0.25, 3, 1.0000001}, "--fraction 1.0000001 must be in (0, 1]"},
        {{0.25, 3}, "3 parameter values expected, 2 given"},
    };
    for (const refusal& c : cases) {
        try {
            toy_program().solve(instance::benchmark(0), c.values, solve_settings{});
            ADD_FAILURE() << c.message << ": accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(ParameterDeclaration, TheBoundsOfEachRangeAreTaken) {
    // The first list takes the closed ends 0, 1 and 1. The second takes weight's upper end, the
    // largest count, and a fraction just above the excluded 0. Its count and fraction lie outside
    // the tuning ranges 1 to 8 and 0.05 to 1, which therefore do not limit a solve.
    for (const parameter_values& values : {parameter_values{0, 1, 1}, parameter_values{1, 2147483647, 1e-300}})
        EXPECT_NO_THROW(toy_program().solve(instance::benchmark(0), values, solve_settings{}));
}

TEST(ParameterDeclaration, ACheckedStructIsRefusedOnItsFirstFieldOutOfRange) {
    toy_parameters params;
    // Comparing addresses shows that the caller's own struct comes back, not a copy.
    EXPECT_EQ(&checked_parameters<toy_parameters>(params, toy_declarations), &params);
    // Two fields are now out of range, but the message names only count, which is declared before
    // fraction.
    params.count = -2;
    params.fraction = 0;
    try {
        checked_parameters<toy_parameters>(params, toy_declarations);
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "--count -2 must be >= 1");
    }
}

}  // namespace
}  // namespace fsb

// The one number syntax of options, parameters and parameters columns.

#include "experiment/decimal_number.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace fsb {
namespace {

// Feeds a table of strings to decimal_number and compares the result with the expected double, or
// with nullopt when the whole text is not a plain decimal number. Blanks, hex, inf, nan, digit
// separators and overflow are refused, and nothing is trimmed or partly read.
TEST(DecimalNumber, OnlyDecimalDigitsWithSignPointAndExponent) {
    struct number_case {
        const char* text;
        std::optional<double> value;
    };
    const number_case cases[] = {
        {"2", 2.0},
        {"+2", 2.0},
        {"-0.5", -0.5},
        {".25", 0.25},
        {"5.", 5.0},
        {"1e-3", 1e-3},
        {"2.5E+2", 250.0},
        {"1e-320", 1e-320},  // below the normal doubles, still a number
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"+.", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"e5", std::nullopt},
        {" 0.5", std::nullopt},
        {"0.5 ", std::nullopt},
        {"0x10", std::nullopt},
        {"0x1p-1", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1,5", std::nullopt},
        {"1'000", std::nullopt},
        {"--1", std::nullopt},
        {"1e999", std::nullopt},  // beyond the doubles
    };
    for (const number_case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        // Both sides end up as optionals, compared exactly: a refused text differs from a parsed
        // 0.0, and no rounding tolerance applies.
        EXPECT_EQ(decimal_number(c.text), c.value);
    }
}

}  // namespace
}  // namespace fsb

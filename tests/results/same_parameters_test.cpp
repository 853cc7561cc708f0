// Parameters columns compared as settings: names in order, values as numbers.

#include "results/same_parameters.hpp"

#include <gtest/gtest.h>

namespace fsb {
namespace {

TEST(SameParameters, ValuesAreComparedAsNumbersAndNamesAsText) {
    struct parameters_case {
        const char* a;
        const char* b;
        bool same;
    };
    const parameters_case cases[] = {
        {"greedy-weight=0.35;population=6;trials=6", "greedy-weight=0.35;population=6;trials=6", true},
        // -0 as runs once recorded it, and other spellings of one number.
        {"greedy-weight=-0;population=6;trials=6", "greedy-weight=0;population=6;trials=6", true},
        {"greedy-weight=0.5", "greedy-weight=5e-1", true},
        {"greedy-weight=0.35;population=6;trials=6", "greedy-weight=0.35;population=7;trials=6", false},
        {"greedy-weight=0.35;population=6", "greedy-weight=0.35;population=6;trials=6", false},
        {"greedy-weight=0.35;population=6;trials=6", "greedy-weight=0.35;population=6", false},
        {"greedy-weight=0.35;population=6;trials=6", "greedy-weight=0.35;trials=6;population=6", false},
        {"greedy-weight=0", "weight=0", false},
        // A value that is no number is the same only as the same text.
        {"greedy-weight=x", "greedy-weight=x", true},
        {"greedy-weight=x", "greedy-weight=0", false},
        {"greedy-weight", "greedy-weight=0", false},
        {"", "greedy-weight=0", false},
    };
    for (const parameters_case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(same_parameters(c.a, c.b), c.same);
        EXPECT_EQ(same_parameters(c.b, c.a), c.same);
    }
}

}  // namespace
}  // namespace fsb

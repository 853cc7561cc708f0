#pragma once
// Whether two parameters columns ("name=value;...", as program::parameters_text
// writes them) name the same setting: the same names in the same order, each
// value the same number. Compared as numbers, not as text, so that a row
// written with "-0", as runs once recorded --greedy-weight -0, is the
// setting 0 that such a run now records.

#include <string_view>

namespace fsb {

bool same_parameters(std::string_view a, std::string_view b);

}  // namespace fsb

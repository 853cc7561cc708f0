#pragma once
// The checks of option values, each refusal worded as what the value must
// be ("must be from 1 to 20, not 21"); parse_error_text puts the option's
// name before it. CLI11's own checks word a range as its two doubles in
// full, hundreds of digits for an open end.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace fsb {

// A whole number from lowest to highest.
CLI::Validator whole_number_range(std::int64_t lowest, std::int64_t highest);
// A finite number above 0, in the one decimal syntax (decimal_number.hpp).
CLI::Validator positive_number();
// One of names ("must be wall or cpu").
CLI::Validator one_of(std::vector<std::string> names);

}  // namespace fsb

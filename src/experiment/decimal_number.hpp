#pragma once
// The one syntax of every number a run's options and parameters take, and
// of the values of a results row's parameters column: decimal digits with
// an optional sign, decimal point and decimal exponent ("2", "-0.5", "+.25",
// "1e-3", "2.5E+2"). Nothing else: no surrounding spaces, no hexadecimal
// ("0x10", "0x1p-1"), no "inf" or "nan", no digit separators. A value
// beyond the range of a double is not a number either.

#include <CLI/CLI.hpp>

#include <optional>
#include <string_view>

namespace fsb {

// The value of text, or nothing when text is not such a number.
std::optional<double> decimal_number(std::string_view text);

// The check of an option that takes a whole number: decimal digits with an
// optional sign. CLI11 converts integers with base 0, so "010" would
// silently be 8 and "0x10" 16; this transform checks the digits and drops
// leading zeros before that conversion sees them.
CLI::Validator decimal_count();

// The check of an option that takes a number in decimal_number's syntax:
// "must be a number, not TEXT" otherwise.
CLI::Validator decimal();

}  // namespace fsb

#include "text/shortest_decimal.hpp"

#include <charconv>

namespace fsb {

void append_shortest(std::string& text, double value) {
    char digits[32];  // the longest shortest form of a double is 24 characters
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, error == std::errc() ? end : digits);
}

std::string shortest_decimal(double value) {
    std::string text;
    append_shortest(text, value);
    return text;
}

}  // namespace fsb

#include "experiment/decimal_number.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

namespace fsb {

namespace {

bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The end of the digits from at.
std::size_t digits_end(std::string_view text, std::size_t at) {
    while (at < text.size() && digit(text[at])) ++at;
    return at;
}

}  // namespace

std::optional<double> decimal_number(std::string_view text) {
    // The grammar is checked here: from_chars alone would take "inf",
    // "nan" and, in its general format, no hexadecimal, but it also stops
    // quietly at the first character it does not take.
    std::size_t at = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    const std::size_t mantissa = at;
    const std::size_t whole_end = digits_end(text, at);
    std::size_t end = whole_end;
    if (end < text.size() && text[end] == '.') end = digits_end(text, end + 1);
    // At least one digit before or after the point.
    if (end - mantissa == (end > whole_end ? 1u : 0u)) return std::nullopt;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        const std::size_t exponent_end = digits_end(text, exponent);
        if (exponent_end == exponent) return std::nullopt;
        end = exponent_end;
    }
    if (end != text.size()) return std::nullopt;
    // from_chars takes no leading '+'.
    const char* const first = text.data() + (text[0] == '+' ? 1 : 0);
    double value = 0.0;
    const auto [stop, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error != std::errc() || stop != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

CLI::Validator decimal_count() {
    return CLI::Validator(
        [](std::string& text) {
            const std::size_t digits = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
            if (text.size() == digits || text.find_first_not_of("0123456789", digits) != std::string::npos)
                return "must be a whole number in decimal digits, not " + text;
            const std::size_t significant = std::min(text.find_first_not_of('0', digits), text.size() - 1);
            text.erase(digits, significant - digits);
            return std::string();
        },
        "");
}

CLI::Validator decimal() {
    return CLI::Validator(
        [](std::string& text) { return decimal_number(text) ? std::string() : "must be a number, not " + text; }, "");
}

}  // namespace fsb

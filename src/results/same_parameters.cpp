/*
 * Compares two parameter texts setting by setting, walking both in step, each with its own
 * position. Two settings match when their texts are equal, or when their names are equal and their
 * values are the same number.
 */
#include "results/same_parameters.hpp"

#include <algorithm>
#include <optional>

#include "experiment/decimal_number.hpp"

namespace fsb {

namespace {

// The next "name=value" of text from at (up to the next ';'), at moved past it.
std::string_view next_setting(std::string_view text, std::size_t& at) {
    const std::size_t end = std::min(text.find(';', at), text.size());
    const std::string_view setting = text.substr(at, end - at);
    // After the last setting this is size + 1, which tells the end apart from an empty setting
    // after a trailing ';'.
    at = end + 1;
    return setting;
}

bool same_setting(std::string_view a, std::string_view b) {
    if (a == b) return true;
    const std::size_t a_equals = a.find('=');
    const std::size_t b_equals = b.find('=');
    if (a_equals == std::string_view::npos || b_equals == std::string_view::npos ||
        a.substr(0, a_equals) != b.substr(0, b_equals))
        return false;
    // "w=-0" and "w=0" match here, since -0.0 == 0.0.
    const std::optional<double> a_value = decimal_number(a.substr(a_equals + 1));
    const std::optional<double> b_value = decimal_number(b.substr(b_equals + 1));
    return a_value && b_value && *a_value == *b_value;
}

}  // namespace

bool same_parameters(std::string_view a, std::string_view b) {
    if (a == b) return true;
    std::size_t a_at = 0;
    std::size_t b_at = 0;
    while (a_at <= a.size() && b_at <= b.size())
        if (!same_setting(next_setting(a, a_at), next_setting(b, b_at))) return false;
    // Both must end together: "a=1" against "a=1;" stops with both positions at 4, past the first
    // text's size 3 but not the second's 4, so they differ.
    return a_at > a.size() && b_at > b.size();
}

}  // namespace fsb

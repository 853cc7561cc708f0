/*
 * Builds CLI11 validators whose check returns an empty string to accept the text and otherwise the
 * wording of the refusal. The second argument of each is the description CLI11 shows in its help.
 */
#include "experiment/option_checks.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "experiment/decimal_number.hpp"

namespace fsb {

// The range is worded once and captured by value, because the validator is used after this call
// has returned.
CLI::Validator whole_number_range(std::int64_t lowest, std::int64_t highest) {
    const std::string range = "from " + std::to_string(lowest) + " to " + std::to_string(highest);
    return CLI::Validator(
        [range, lowest, highest](std::string& text) {
            std::int64_t value = 0;
            if (!CLI::detail::lexical_cast(text, value)) return "must be a whole number " + range + ", not " + text;
            if (value < lowest || value > highest) return "must be " + range + ", not " + text;
            return std::string();
        },
        "INT in [" + std::to_string(lowest) + " - " + std::to_string(highest) + "]");
}

CLI::Validator positive_number() {
    return CLI::Validator(
        [](std::string& text) {
            // Text that does not parse and a number that is not above 0 are worded apart: "0" gets
            // the second message.
            const std::optional<double> value = decimal_number(text);
            if (!value) return "must be a finite number > 0, not " + text;
            return *value > 0.0 ? std::string() : "must be > 0, not " + text;
        },
        "POSITIVE");
}

// For a, b and c the refusal lists "a, b or c" and the description reads "{a,b,c}".
CLI::Validator one_of(std::vector<std::string> names) {
    std::string listed;
    std::string braced;
    for (const std::string& name : names) braced += (braced.empty() ? "{" : ",") + name;
    for (std::size_t k = 0; k < names.size(); ++k)
        listed += (k == 0 ? "" : k + 1 == names.size() ? " or " : ", ") + names[k];
    // The names are moved into the check, so both texts must be built before this point.
    return CLI::Validator(
        [names = std::move(names), listed](std::string& text) {
            return std::find(names.begin(), names.end(), text) != names.end() ? std::string()
                                                                              : "must be " + listed + ", not " + text;
        },
        braced + "}");
}

}  // namespace fsb

#include "experiment/instance_list.hpp"

#include <algorithm>
#include <charconv>

namespace fsb {

namespace {

// An id is decimal digits only; leading zeros are dropped first, so that
// "0000001" is 1. Overlong digit strings left then count as out of range,
// so that "1000000000000" is reported as outside the instance set, not as
// garbage.
bool parse_id(std::string_view digits, long long& id) {
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
    // At least one digit is kept: for "000" the search gives npos, min takes size - 1 = 2, and "0"
    // is left.
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
    // At most six digits reach from_chars, too few to overflow a long long, so its result needs no
    // test.
    if (digits.size() > 6) {
        id = INSTANCE_COUNT;
        return true;
    }
    std::from_chars(digits.data(), digits.data() + digits.size(), id);
    return true;
}

// An end of a range: an id, or a benchmark instance's name (ta001 is id 0,
// the derived ones tb121 to tb150), as Python's Instance.benchmark takes it.
bool parse_end(std::string_view text, long long& id) {
    if (parse_id(text, id)) return true;
    for (std::int32_t k = 0; k < INSTANCE_COUNT; ++k)
        if (benchmark_name(k) == text) {
            id = k;
            return true;
        }
    return false;
}

}  // namespace

bool parse_instance_list(std::string_view text, bool (&selected)[INSTANCE_COUNT], std::string& problem) {
    bool chosen[INSTANCE_COUNT] = {};
    if (text.empty()) {
        problem = "the instance list is empty";
        return false;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view item =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const std::size_t dash = item.find('-');
        long long first = 0;
        long long last = 0;
        const bool well_formed = dash == std::string_view::npos
                                     ? parse_end(item, first) && (last = first, true)
                                     : parse_end(item.substr(0, dash), first) && parse_end(item.substr(dash + 1), last);
        if (!well_formed) {
            problem = "'" + std::string(item) + "' is not an instance id (0-" + std::to_string(INSTANCE_COUNT - 1) +
                      "), name (" + benchmark_name(0) + " to " + benchmark_name(INSTANCE_COUNT - 1) + ") or range";
            return false;
        }
        if (first >= INSTANCE_COUNT || last >= INSTANCE_COUNT) {
            problem = "'" + std::string(item) + "' names an instance outside 0-" + std::to_string(INSTANCE_COUNT - 1);
            return false;
        }
        if (first > last) {
            problem = "the range '" + std::string(item) + "' runs backwards";
            return false;
        }
        for (long long id = first; id <= last; ++id) chosen[id] = true;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    for (int id = 0; id < INSTANCE_COUNT; ++id) selected[id] = chosen[id];
    return true;
}

}  // namespace fsb

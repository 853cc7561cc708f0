#pragma once
// The integer widths every part of the system uses. Sizes come from the
// instance: nothing here caps how many jobs or machines one may have.

#include <cstddef>
#include <cstdint>

namespace fsb {

using job_t = std::uint16_t;       // a job index inside a sequence
using proc_time_t = std::int16_t;  // one processing time
using time_value = std::int32_t;   // a departure time
using flowtime_t = std::int32_t;   // a total flowtime
using position_t = std::int32_t;   // a position in a sequence, a count of jobs or machines

// Marks a best-so-far value that holds nothing yet. Every instance is
// checked when it is built so that its flowtimes, and one above them, stay
// below it.
inline constexpr flowtime_t NO_VALUE = 2147483647;
inline constexpr double NO_VALUE_DOUBLE = 2147483647.0;

// The entries of a table of count rows of width entries each.
inline constexpr std::size_t table_entries(position_t count, position_t width) {
    return static_cast<std::size_t>(count) * static_cast<std::size_t>(width);
}

}  // namespace fsb

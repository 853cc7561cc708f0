#pragma once
// The fixed widths and capacities every part of the system uses.

#include <cstdint>

namespace fsb {

using job_t = std::uint16_t;       // a job index inside a sequence
using proc_time_t = std::int16_t;  // one processing time, 1..99
using time_value = std::int32_t;   // a departure time
using flowtime_t = std::int32_t;   // a total flowtime

inline constexpr int MAX_JOBS = 500;
inline constexpr int MAX_MACHINES = 20;
inline constexpr int INSTANCE_COUNT = 150;
inline constexpr int GROUP_COUNT = 15;

// Marks a best-so-far value that holds nothing yet.
inline constexpr flowtime_t NO_VALUE = 2147483647;
inline constexpr double NO_VALUE_DOUBLE = 2147483647.0;

// A job sequence: the first job_count entries are used.
using sequence = job_t[MAX_JOBS];

// A departure matrix: row i belongs to position i, column k to machine k.
using departure_matrix = time_value[MAX_JOBS][MAX_MACHINES];

}  // namespace fsb

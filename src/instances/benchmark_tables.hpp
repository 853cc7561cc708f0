#pragma once
// The compiled-in benchmark set: group sizes, reference flowtimes and the
// processing times of all 150 instances (machine-major bytes).

#include <cstdint>
#include <string>

#include "types.hpp"

namespace fsb {

inline constexpr std::int32_t INSTANCE_COUNT = 150;
inline constexpr std::int32_t GROUP_COUNT = 15;

struct group_size {
    std::int32_t job_count;
    std::int32_t machine_count;
};

extern const group_size GROUP_SIZES[GROUP_COUNT];
extern const std::int32_t REFERENCE_FLOWTIMES[INSTANCE_COUNT];

// Group g holds the instances GROUP_WIDTH * g .. GROUP_WIDTH * g + 9.
inline constexpr std::int32_t GROUP_WIDTH = 10;

// The size of benchmark instance instance_id (0..INSTANCE_COUNT-1): that of
// its group.
inline const group_size& benchmark_size(std::int32_t instance_id) { return GROUP_SIZES[instance_id / GROUP_WIDTH]; }

// The machine-major processing-time bytes of an instance: byte [k * n + j] is
// the time of job j on machine k. The tables are generated once per process
// (thread-safe) and read-only afterwards.
const std::uint8_t* instance_times(int instance_id);

// The name of a benchmark instance: ta001..ta120 for Taillard's, tb121..tb150
// for the derived ones, so that they sort after his in name order.
std::string benchmark_name(std::int32_t instance_id);

// Generates the tables now if they are not yet: the first instance_times
// call would otherwise do it, inside whatever is being timed.
void generate_benchmark_tables();

}  // namespace fsb

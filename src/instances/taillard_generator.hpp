#pragma once
// Taillard's uniform generator of processing times on 1..99.

#include <cstdint>
#include <vector>

namespace fsb {

// The published time seeds of Taillard's instances ta001..ta120.
extern const std::int32_t TAILLARD_TIME_SEEDS[120];

// The job_count x machine_count times of one instance, machine by machine and,
// within a machine, job by job (the machine-major byte layout).
std::vector<std::uint8_t> taillard_times(std::int32_t time_seed, int job_count, int machine_count);

}  // namespace fsb

#pragma once
// The current instance. Written only by load_instance; read by everything else.
// Each worker thread has its own current instance.

#include <cstdint>

#include "types.hpp"

namespace fsb {

extern thread_local constinit std::int32_t job_count;
extern thread_local constinit std::int32_t machine_count;
extern thread_local constinit std::int32_t reference_flowtime;
// Job-major: proc_time[j * machine_count + k] is the time of job j on machine k.
// Entries past job_count * machine_count keep what an earlier instance left.
extern thread_local constinit proc_time_t proc_time[MAX_JOBS * MAX_MACHINES];

// Makes instance_id (0..149) current. Any other id leaves the whole current
// instance exactly as it was.
void load_instance(std::int32_t instance_id);

}  // namespace fsb

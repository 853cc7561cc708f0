#include "instances/current_instance.hpp"

#include "instances/benchmark_tables.hpp"

namespace fsb {

thread_local constinit std::int32_t job_count = 0;
thread_local constinit std::int32_t machine_count = 0;
thread_local constinit std::int32_t reference_flowtime = 0;
thread_local constinit proc_time_t proc_time[MAX_JOBS * MAX_MACHINES] = {};

void load_instance(std::int32_t instance_id) {
    // The id is checked as a whole: a negative id must not fall into group 0
    // through truncating division.
    if (instance_id < 0 || instance_id >= INSTANCE_COUNT) return;
    const group_size size = GROUP_SIZES[instance_id / 10];
    job_count = size.job_count;
    machine_count = size.machine_count;
    reference_flowtime = REFERENCE_FLOWTIMES[instance_id];
    const std::uint8_t* bytes = instance_times(instance_id);
    for (int j = 0; j < job_count; ++j)
        for (int k = 0; k < machine_count; ++k)
            proc_time[j * machine_count + k] = static_cast<proc_time_t>(bytes[k * job_count + j]);
}

}  // namespace fsb

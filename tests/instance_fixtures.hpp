#pragma once
// Small instances written straight into the current-instance storage, for
// tests that need sizes or times the benchmark set does not have.

#include <cstdint>
#include <vector>

#include "instances/current_instance.hpp"
#include "types.hpp"

namespace fsb::testing_support {

inline void set_instance(int n, int m, const std::vector<int>& job_major_times) {
    job_count = n;
    machine_count = m;
    for (int i = 0; i < n * m; ++i) proc_time[i] = static_cast<proc_time_t>(job_major_times[i]);
}

// n jobs on m machines with times 1..99 from a fixed stream of its own.
inline void set_random_instance(int n, int m, std::uint32_t state) {
    job_count = n;
    machine_count = m;
    for (int i = 0; i < n * m; ++i) {
        state = state * 1103515245u + 12345u;
        proc_time[i] = static_cast<proc_time_t>(1 + (state >> 16) % 99);
    }
}

}  // namespace fsb::testing_support

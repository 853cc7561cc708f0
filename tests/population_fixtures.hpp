#pragma once
// Small hand-made instances and seed finders shared by the population tests.

#include <cstdint>
#include <functional>
#include <vector>

#include "construction/greedy_construction.hpp"
#include "harness/run_clock.hpp"
#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"
#include "population/population.hpp"
#include "types.hpp"

namespace fsb::testing {

// Writes an instance straight into the current-instance storage; times are
// given job by job.
inline void set_instance(const std::vector<std::vector<int>>& times) {
    job_count = static_cast<std::int32_t>(times.size());
    machine_count = static_cast<std::int32_t>(times[0].size());
    for (int j = 0; j < job_count; ++j)
        for (int k = 0; k < machine_count; ++k)
            proc_time[j * machine_count + k] = static_cast<proc_time_t>(times[j][k]);
}

// The first seed whose stream, read by draws_match, satisfies it; leaves the
// stream seeded with it. Pinning a seed by its draws keeps the test readable
// and independent of the generator's constants.
inline std::uint32_t seed_where(const std::function<bool()>& draws_match) {
    for (std::uint32_t seed = 1;; ++seed) {
        srand(seed);
        if (draws_match()) {
            srand(seed);
            return seed;
        }
    }
}

// The generator state after `count` draws from `seed`.
inline std::uint32_t state_after(std::uint32_t seed, int count) {
    srand(seed);
    for (int i = 0; i < count; ++i) rand();
    return rand_state;
}

// varnel's program settings for the length of a test; the process-wide
// budget and tick source are restored afterwards.
struct varnel_settings {
    explicit varnel_settings(std::int32_t members) {
        greedy_weight = 0.35;
        population_size = members;
    }
    ~varnel_settings() {
        iteration_budget = 0;
        set_tick_source(nullptr);
    }
    varnel_settings(const varnel_settings&) = delete;
    varnel_settings& operator=(const varnel_settings&) = delete;
};

inline std::vector<job_t> first_jobs(const job_t* seq, int n) { return std::vector<job_t>(seq, seq + n); }

}  // namespace fsb::testing

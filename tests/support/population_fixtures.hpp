#pragma once
// Small hand-made instances, seed finders and settings shared by the
// population tests.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "instances/instance.hpp"
#include "instances/random_stream.hpp"
#include "search/solve.hpp"
#include "support/instance_fixtures.hpp"
#include "types.hpp"

namespace fsb::testing {

// An instance of the given times, job by job.
inline instance make_instance(const std::vector<std::vector<int>>& times) {
    const position_t n = static_cast<position_t>(times.size());
    const position_t m = static_cast<position_t>(times[0].size());
    std::vector<int> job_major;
    for (const std::vector<int>& job : times) job_major.insert(job_major.end(), job.begin(), job.end());
    return testing_support::fixture_instance(n, m, job_major);
}

// The first jobs jobs of inst, on all of its machines.
inline instance leading_jobs(const instance& inst, position_t jobs) {
    const auto times = inst.all_times().first(static_cast<std::size_t>(jobs * inst.machines()));
    return instance(inst.name(), jobs, inst.machines(), std::vector<proc_time_t>(times.begin(), times.end()));
}

// The first seed whose stream, read by draws_match, satisfies it. Pinning a
// seed by its draws keeps the test readable and independent of the
// generator's constants.
inline std::uint32_t seed_where(const std::function<bool(random_stream&)>& draws_match) {
    for (std::uint32_t seed = 1;; ++seed) {
        random_stream rng(seed);
        if (draws_match(rng)) return seed;
    }
}

// The generator state after `count` draws from `seed`.
inline std::uint32_t state_after(std::uint32_t seed, int count) {
    random_stream rng(seed);
    for (int i = 0; i < count; ++i) rng.draw();
    return rng.state();
}

// Settings of one replication: its seed, an iteration budget (0: the clock
// decides, with no time at all) and, when given, the clock.
inline solve_settings settings_with(std::uint32_t seed, std::int32_t iterations, tick_source clock = {}) {
    solve_settings settings;
    settings.seed = seed;
    settings.budget.iterations = iterations;
    if (clock) settings.clock = std::move(clock);
    return settings;
}

inline std::vector<job_t> first_jobs(const job_t* seq, int n) { return std::vector<job_t>(seq, seq + n); }

}  // namespace fsb::testing

#pragma once
// Small fixtures shared by the block-insertion tests.

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

#include "evaluation/evaluation_form.hpp"
#include "instances/instance.hpp"
#include "instances/random_stream.hpp"
#include "search/solve.hpp"
#include "support/instance_fixtures.hpp"
#include "types.hpp"

namespace fsb::block_insertion_testing {

inline constexpr evaluation_form BOTH_FORMS[] = {evaluation_form::plain, evaluation_form::fast};

using testing_support::fixture_instance;

// n jobs of identical times: every sequence has the same flowtime.
inline instance identical_jobs(int n, int m, int time) {
    return fixture_instance(n, m, std::vector<int>(static_cast<std::size_t>(n * m), time));
}

// A permutation of 0..n-1 shuffled by its own stream.
inline std::vector<job_t> shuffled_jobs(std::uint32_t seed, int n) {
    std::vector<job_t> out(static_cast<std::size_t>(n));
    std::iota(out.begin(), out.end(), job_t{0});
    random_stream rng(seed);
    for (int i = n - 1; i > 0; --i) std::swap(out[i], out[rng.draw() % (i + 1)]);
    return out;
}

inline bool is_permutation_of_jobs(const std::vector<job_t>& seq) {
    std::vector<job_t> sorted = seq;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t j = 0; j < sorted.size(); ++j)
        if (sorted[j] != j) return false;
    return true;
}

// The number of draws that take a stream from state before to state after.
inline int draws_since(std::uint32_t before, std::uint32_t after) {
    random_stream rng(before);
    int count = 0;
    while (rng.state() != after && count < 1000000) {
        rng.draw();
        ++count;
    }
    return count;
}

// Settings of one replication: its seed, an iteration budget (0: the clock
// decides, with no time at all), the form and, when given, the clock.
inline solve_settings settings_with(std::uint32_t seed, std::int32_t iterations,
                                    evaluation_form form = evaluation_form::fast, tick_source clock = {}) {
    solve_settings settings;
    settings.seed = seed;
    settings.budget.iterations = iterations;
    settings.form = form;
    if (clock) settings.clock = std::move(clock);
    return settings;
}

}  // namespace fsb::block_insertion_testing

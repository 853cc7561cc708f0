#pragma once
// Small instances for tests that need sizes or times the benchmark set does
// not have, and the evaluation forms a test runs its caches in.

#include <cstdint>
#include <utility>
#include <vector>

#include "evaluation/evaluation_form.hpp"
#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb::testing_support {

// Every form a departure cache can hold: results that do not depend on the
// form are checked in each.
inline constexpr evaluation_form EVERY_FORM[] = {evaluation_form::plain, evaluation_form::fast,
                                                 evaluation_form::fast_scalar};

// n jobs on m machines with the given job-major times.
inline instance fixture_instance(position_t n, position_t m, const std::vector<int>& job_major_times) {
    std::vector<proc_time_t> times(job_major_times.begin(), job_major_times.end());
    return instance("fixture", n, m, std::move(times));
}

// n jobs on m machines with times 1..99 from a fixed stream of its own.
inline instance random_fixture_instance(position_t n, position_t m, std::uint32_t state) {
    std::vector<proc_time_t> times(static_cast<std::size_t>(n) * m);
    for (proc_time_t& t : times) {
        state = state * 1103515245u + 12345u;
        t = static_cast<proc_time_t>(1 + (state >> 16) % 99);
    }
    return instance("random fixture", n, m, std::move(times));
}

}  // namespace fsb::testing_support

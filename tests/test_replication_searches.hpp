#pragma once
// Replication steps for the harness tests: deterministic functions of the
// loaded instance and the random stream, so that their results depend only on
// (instance, replication), never on which worker runs them or when.

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "evaluation/flowtime_evaluation.hpp"
#include "harness/replication_result.hpp"
#include "harness/run_clock.hpp"
#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"

namespace fsb::testing_support {

// A random permutation drawn from the stream; about one replication in four
// claims a value one too high and so fails its check. The clock is read
// 1 + (rand() % 3) times, the last reading being the time of the best.
inline void shuffled_step() {
    std::iota(best_sequence, best_sequence + job_count, job_t{0});
    for (std::int32_t i = job_count - 1; i > 0; --i) std::swap(best_sequence[i], best_sequence[fsb::rand() % (i + 1)]);
    best_flowtime = total_flowtime(best_sequence) + (fsb::rand() % 4 == 0 ? 1 : 0);
    const int readings = 1 + fsb::rand() % 3;
    for (int k = 0; k < readings; ++k) best_found_tick = current_tick();
}

// A clock that advances 250 ms per reading of the reading thread. A
// replication's times are differences of readings in its own worker, so
// they depend only on its own readings, whatever the other workers do.
inline std::uint64_t quarter_second_per_reading() {
    thread_local std::uint64_t readings = 0;
    return 250 * ++readings;
}

}  // namespace fsb::testing_support

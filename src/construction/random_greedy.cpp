#include "construction/random_greedy.hpp"

#include "construction/job_ordering.hpp"
#include "construction/look_ahead_greedy.hpp"
#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"

namespace fsb {

flowtime_t random_greedy(const job_t* ordering, job_t* out, std::int32_t start) {
    const std::int32_t n = job_count;
    const std::int32_t m = machine_count;
    // Larger instances draw from narrower ranges. Only (0, 1) and (0.5, 1)
    // can hit the retried constants, so only there a draw may take more
    // than one rand() value.
    double low = 0.0;
    double high = 1.0;
    if (n >= 150) {
        low = 0.6;
        high = 0.9;
    } else if (n >= 75) {
        low = 0.5;
    }
    return look_ahead_greedy(
        ordering, out, start, [](std::int32_t) {},
        [&](job_t j, const time_value* previous, const time_value* departures) {
            const double idle = idle_blocking_sum(previous, &proc_time[j * m], departures, m);
            // One draw per evaluated candidate, in scan order: the count and
            // order of draws are part of the stream every later step sees.
            const double c = uniform_draw(low, high);
            const double last_machine_increase = departures[m - 1] - previous[m - 1];
            return last_machine_increase * (1.0 - c) + c * idle;
        });
}

flowtime_t random_construction(job_t* out) {
    sequence ordering;
    build_job_ordering(ordering_variant::blended, ordering);
    sequence built;
    const flowtime_t v = random_greedy(ordering, built, 0);
    if (v < NO_VALUE) {
        for (std::int32_t i = 0; i < job_count; ++i) out[i] = built[i];
    }
    return v;
}

}  // namespace fsb

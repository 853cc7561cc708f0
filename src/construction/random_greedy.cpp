#include "construction/random_greedy.hpp"

#include <cstddef>

#include "construction/job_ordering.hpp"
#include "construction/look_ahead_greedy.hpp"

namespace fsb {

flowtime_t random_greedy(const instance& inst, construction_workspace& workspace, random_stream& rng,
                         const job_t* ordering, job_t* out, position_t start) {
    const position_t n = inst.jobs();
    const position_t m = inst.machines();
    const proc_time_t* const times = inst.times(0);
    // Larger instances draw from narrower ranges. Only (0, 1) and (0.5, 1)
    // can hit the retried constants, so only there a draw may take more
    // than one value of the stream.
    double low = 0.0;
    double high = 1.0;
    if (n >= 150) {
        low = 0.6;
        high = 0.9;
    } else if (n >= 75) {
        low = 0.5;
    }
    return look_ahead_greedy(
        inst, workspace, ordering, out, start, [](position_t) {},
        [&](job_t j, const time_value* previous, const time_value* departures) {
            const double idle = idle_blocking_sum(previous, times + std::ptrdiff_t{j} * m, departures, m);
            // One draw per evaluated candidate, in scan order: the count and
            // order of draws are part of the stream every later step sees.
            const double c = rng.uniform_draw(low, high);
            const double last_machine_increase = departures[m - 1] - previous[m - 1];
            return last_machine_increase * (1.0 - c) + c * idle;
        });
}

flowtime_t random_construction(departure_cache& cache, construction_workspace& workspace, random_stream& rng,
                               job_t* out) {
    const instance& inst = cache.inst();
    job_t* const ordering = workspace.ordering();
    build_job_ordering(inst, workspace, ordering_variant::blended, ordering);
    job_t* const built = workspace.built();
    const flowtime_t v = random_greedy(inst, workspace, rng, ordering, built, 0);
    if (v < NO_VALUE) {
        for (position_t i = 0; i < inst.jobs(); ++i) out[i] = built[i];
    }
    return v;
}

}  // namespace fsb

/*
 * Derives a temperature from the instance's processing times, then turns a candidate's loss into a
 * threshold that one random draw must stay below.
 */
#include "blockinsertion/acceptance_temperature.hpp"

#include <cmath>

namespace fsb {

double acceptance_temperature(const instance& inst, double factor) {
    const position_t n = inst.jobs();
    const position_t m = inst.machines();
    // Job by job, machine by machine: the summation order fixes the rounding.
    double sum = 0.0;
    for (const proc_time_t time : inst.all_times()) sum += time;
    // Times summing to 600 for 10 jobs on 2 machines, with factor 0.5, give 600 / 200 * 0.5 = 1.5.
    const double divisor = static_cast<double>(10 * n * m);
    return (sum / divisor) * factor;
}

std::int32_t acceptance_threshold(flowtime_t current, flowtime_t candidate, double temperature) {
    const flowtime_t loss = current - candidate;  // zero or negative, in int32
    // A loss of -10 at temperature 5 gives exp(-2), hence threshold 4434.
    const double probability = std::exp(static_cast<double>(loss) / temperature);
    return static_cast<std::int32_t>(probability * 32767.0);
}

bool accepts_candidate(random_stream& rng, flowtime_t current, flowtime_t candidate, double temperature) {
    const std::int32_t threshold = acceptance_threshold(current, candidate, temperature);
    return rng.draw() < threshold;
}

}  // namespace fsb

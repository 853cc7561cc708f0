#include "blockinsertion/acceptance_temperature.hpp"

#include <cmath>

#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"

namespace fsb {

double acceptance_temperature(double factor) {
    const std::int32_t n = job_count;
    const std::int32_t m = machine_count;
    // Job by job, machine by machine: the summation order fixes the rounding.
    double sum = 0.0;
    for (std::int32_t j = 0; j < n; ++j)
        for (std::int32_t k = 0; k < m; ++k) sum += proc_time[j * m + k];
    const double divisor = static_cast<double>(10 * n * m);
    return (sum / divisor) * factor;
}

std::int32_t acceptance_threshold(flowtime_t current, flowtime_t candidate, double temperature) {
    const flowtime_t loss = current - candidate;  // zero or negative, in int32
    const double probability = std::exp(static_cast<double>(loss) / temperature);
    return static_cast<std::int32_t>(probability * 32767.0);
}

bool accepts_candidate(flowtime_t current, flowtime_t candidate, double temperature) {
    const std::int32_t threshold = acceptance_threshold(current, candidate, temperature);
    return rand() < threshold;
}

}  // namespace fsb

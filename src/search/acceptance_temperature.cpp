#include "search/acceptance_temperature.hpp"

#include <cmath>

namespace fsb {

double acceptance_temperature(const instance& inst, double factor) {
    const position_t n = inst.jobs();
    const position_t m = inst.machines();
    // Job by job, machine by machine: the summation order fixes the rounding.
    double sum = 0.0;
    for (const proc_time_t time : inst.all_times()) sum += time;
    // In 64 bits: exact, and the same double wherever 32 bits would do.
    const double divisor = static_cast<double>(std::int64_t{10} * n * m);
    return (sum / divisor) * factor;
}

std::int32_t acceptance_threshold(flowtime_t current, flowtime_t candidate, double temperature) {
    const flowtime_t loss = current - candidate;  // zero or negative, in int32
    // P = 1 for no loss, whatever the temperature (exp(0 / T) is 1 for every
    // T > 0; an improving candidate is capped there instead of overflowing
    // the truncation).
    if (loss >= 0) return MAX_ACCEPTANCE_THRESHOLD;
    // A temperature of 0 (every time 0) is the limit T -> 0 of the
    // exponential: a loss is never accepted. Without this, 0 / 0 and the
    // truncation of a NaN or an infinity would be undefined.
    if (!(temperature > 0.0)) return 0;
    const double probability = std::exp(static_cast<double>(loss) / temperature);
    return static_cast<std::int32_t>(probability * 32767.0);
}

bool accepts_candidate(random_stream& rng, flowtime_t current, flowtime_t candidate, double temperature) {
    const std::int32_t threshold = acceptance_threshold(current, candidate, temperature);
    return rng.draw() < threshold;
}

}  // namespace fsb

#include "construction/greedy_construction.hpp"

#include "construction/look_ahead_greedy.hpp"
#include "instances/current_instance.hpp"

namespace fsb {

double greedy_weight = 0.0;

namespace {

// Truncation toward zero. A value with no int32 counterpart arises only
// from the 0 / 0 weights of a two-job instance; it gives INT32_MIN, what the
// hardware conversion yields, instead of undefined behaviour.
std::int32_t truncate_to_int32(double x) {
    if (x > -2147483649.0 && x < 2147483648.0) return static_cast<std::int32_t>(x);
    return -2147483647 - 1;
}

}  // namespace

void position_weights(std::int32_t q, double* weights) {
    const std::int32_t m = machine_count;
    const double remaining = static_cast<double>(job_count - 2);
    for (std::int32_t k = 0; k < m; ++k) {
        const double a = static_cast<double>((q - 1) * (m - 1 - k));
        const double d = a / remaining + (k + 1);
        weights[k] = m / d;
    }
}

std::int32_t weighted_departure_sum(const double* weights, const time_value* departures,
                                    std::int32_t machines) {
    std::int32_t acc = 0;
    // Truncating after every machine, not once at the end, is part of the
    // index: it decides ties between candidates.
    for (std::int32_t k = 0; k < machines; ++k) acc = truncate_to_int32(weights[k] * departures[k] + acc);
    return acc;
}

double greedy_index(std::int32_t weighted_sum, double idle_blocking) {
    // 1 - w in double, not a decimal literal: for 0.55 it is one unit in the
    // last place below 0.45.
    return weighted_sum * greedy_weight + idle_blocking * (1.0 - greedy_weight);
}

flowtime_t greedy_from_first_job(const job_t* ordering, job_t* out, std::int32_t start) {
    const std::int32_t m = machine_count;
    // The weights depend on the position alone; computing them once per
    // position gives the same doubles as computing them per candidate.
    double weights[MAX_MACHINES];
    return look_ahead_greedy(
        ordering, out, start, [&](std::int32_t q) { position_weights(q, weights); },
        [&](job_t j, const time_value* previous, const time_value* departures) {
            const std::int32_t w = weighted_departure_sum(weights, departures, m);
            const double i = idle_blocking_sum(previous, &proc_time[j * m], departures, m);
            return greedy_index(w, i);
        });
}

}  // namespace fsb

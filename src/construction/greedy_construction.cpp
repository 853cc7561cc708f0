#include "construction/greedy_construction.hpp"

#include <immintrin.h>

#include "construction/look_ahead_greedy.hpp"
#include "evaluation/departure_recurrence.hpp"
#include "evaluation/evaluation_form.hpp"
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

namespace {

flowtime_t plain_greedy_from_first_job(const job_t* ordering, job_t* out, std::int32_t start) {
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

// The fast form scores four candidates at once, one per lane, with the very
// operations of the plain form in the same order: int32 departures, each
// product and sum rounded on its own (no fused multiply-add), the
// accumulator truncated after every machine (the lane conversion gives
// INT32_MIN out of range, as truncate_to_int32 does), the idle sum added in
// machine order. The scores are then compared one by one in job order, so
// the placed job is the same.
constexpr int LANES = 4;

__attribute__((target("avx2"))) flowtime_t lane_greedy_from_first_job(const job_t* ordering, job_t* out,
                                                                       std::int32_t start) {
    const std::int32_t n = job_count;
    const std::int32_t m = machine_count;
    // The unscheduled jobs by increasing index, with their times machine by
    // machine so that neighbouring candidates sit in neighbouring lanes.
    job_t open[MAX_JOBS + LANES];
    alignas(32) std::int32_t times[MAX_MACHINES][MAX_JOBS + LANES];
    alignas(32) double scores[MAX_JOBS + LANES];
    double weights[MAX_MACHINES];
    time_value previous[MAX_MACHINES];

    const job_t first = ordering[start];
    std::int32_t count = 0;
    for (std::int32_t j = 0; j < n; ++j) {
        if (j == first) continue;
        open[count] = static_cast<job_t>(j);
        for (std::int32_t k = 0; k < m; ++k) times[k][count] = proc_time[j * m + k];
        ++count;
    }
    for (std::int32_t k = 0; k < m; ++k)
        for (std::int32_t c = count; c < count + LANES; ++c) times[k][c] = 0;
    out[0] = first;
    first_departure_row(&proc_time[first * m], m, previous);
    flowtime_t flowtime = previous[m - 1];

    const __m256d share = _mm256_set1_pd(greedy_weight);
    const __m256d rest_share = _mm256_set1_pd(1.0 - greedy_weight);
    for (std::int32_t q = 1; q < n; ++q) {
        position_weights(q, weights);
        for (std::int32_t c = 0; c < count; c += LANES) {
            __m128i t = _mm_add_epi32(_mm_set1_epi32(previous[0]), _mm_load_si128(reinterpret_cast<const __m128i*>(&times[0][c])));
            __m128i acc = _mm_setzero_si128();
            __m256d idle = _mm256_setzero_pd();
            for (std::int32_t k = 0; k < m; ++k) {
                const __m128i p = _mm_load_si128(reinterpret_cast<const __m128i*>(&times[k][c]));
                if (k > 0) t = _mm_add_epi32(t, p);
                if (k < m - 1) t = _mm_max_epi32(t, _mm_set1_epi32(previous[k + 1]));
                const __m256d product = _mm256_mul_pd(_mm256_set1_pd(weights[k]), _mm256_cvtepi32_pd(t));
                acc = _mm256_cvttpd_epi32(_mm256_add_pd(product, _mm256_cvtepi32_pd(acc)));
                const __m128i gap = _mm_sub_epi32(_mm_sub_epi32(t, p), _mm_set1_epi32(previous[k]));
                idle = _mm256_add_pd(idle, _mm256_cvtepi32_pd(gap));
            }
            const __m256d score =
                _mm256_add_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(acc), share), _mm256_mul_pd(idle, rest_share));
            _mm256_store_pd(&scores[c], score);
        }
        double best = NO_VALUE_DOUBLE;
        std::int32_t chosen = -1;
        for (std::int32_t c = 0; c < count; ++c) {
            if (scores[c] < best) {
                best = scores[c];
                chosen = c;
            } else if (chosen < 0) {
                chosen = c;
            }
        }
        const job_t placed = open[chosen];
        out[q] = placed;
        next_departure_row(previous, &proc_time[placed * m], m, previous);
        flowtime += previous[m - 1];
        --count;
        for (std::int32_t c = chosen; c < count; ++c) open[c] = open[c + 1];
        for (std::int32_t k = 0; k < m; ++k) {
            for (std::int32_t c = chosen; c < count; ++c) times[k][c] = times[k][c + 1];
            times[k][count] = 0;
        }
    }
    return flowtime;
}

}  // namespace

flowtime_t greedy_from_first_job(const job_t* ordering, job_t* out, std::int32_t start) {
    if (!vector_lanes_usable()) return plain_greedy_from_first_job(ordering, out, start);
    return lane_greedy_from_first_job(ordering, out, start);
}

}  // namespace fsb

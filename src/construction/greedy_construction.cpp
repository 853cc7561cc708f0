#include "construction/greedy_construction.hpp"

#include <algorithm>

#include <immintrin.h>

#include <cstddef>

#include "construction/look_ahead_greedy.hpp"
#include "evaluation/departure_recurrence.hpp"

namespace fsb {

namespace {

// Truncation toward zero. A value with no int32 counterpart arises only
// from the 0 / 0 weights of a two-job instance; it gives INT32_MIN, what the
// hardware conversion yields, instead of undefined behaviour.
std::int32_t truncate_to_int32(double x) {
    if (x > -2147483649.0 && x < 2147483648.0) return static_cast<std::int32_t>(x);
    return -2147483647 - 1;
}

}  // namespace

void position_weights(const instance& inst, position_t q, double* weights) {
    const position_t m = inst.machines();
    const double remaining = static_cast<double>(inst.jobs() - 2);
    for (position_t k = 0; k < m; ++k) {
        const double a = static_cast<double>((q - 1) * (m - 1 - k));
        const double d = a / remaining + (k + 1);
        weights[k] = m / d;
    }
}

std::int32_t weighted_departure_sum(const double* weights, const time_value* departures,
                                    position_t machines) {
    std::int32_t acc = 0;
    // Truncating after every machine, not once at the end, is part of the
    // index: it decides ties between candidates.
    for (position_t k = 0; k < machines; ++k) acc = truncate_to_int32(weights[k] * departures[k] + acc);
    return acc;
}

double greedy_index(std::int32_t weighted_sum, double idle_blocking, double greedy_weight) {
    // 1 - w in double, not a decimal literal: for 0.55 it is one unit in the
    // last place below 0.45.
    return weighted_sum * greedy_weight + idle_blocking * (1.0 - greedy_weight);
}

namespace {

flowtime_t plain_greedy_from_first_job(const instance& inst, construction_workspace& workspace, double greedy_weight,
                                       const job_t* ordering, job_t* out, position_t start) {
    const position_t m = inst.machines();
    const proc_time_t* const times = inst.times(0);
    // The weights depend on the position alone; computing them once per
    // position gives the same doubles as computing them per candidate.
    double* const weights = workspace.weights();
    return look_ahead_greedy(
        inst, workspace, ordering, out, start, [&](position_t q) { position_weights(inst, q, weights); },
        [&](job_t j, const time_value* previous, const time_value* departures) {
            const std::int32_t w = weighted_departure_sum(weights, departures, m);
            const double i = idle_blocking_sum(previous, times + std::ptrdiff_t{j} * m, departures, m);
            return greedy_index(w, i, greedy_weight);
        });
}

// The fast form scores four candidates at once, one per lane, with the very
// operations of the plain form in the same order: int32 departures, each
// product and sum rounded on its own (no fused multiply-add), the
// accumulator truncated after every machine (the lane conversion gives
// INT32_MIN out of range, as truncate_to_int32 does), the idle sum added in
// machine order. The scores are then compared one by one in job order, so
// the placed job is the same.
constexpr int LANES = construction_workspace::GREEDY_LANES;

__attribute__((target("avx2"))) flowtime_t lane_greedy_from_first_job(const instance& inst,
                                                                       construction_workspace& workspace,
                                                                       double greedy_weight, const job_t* ordering,
                                                                       job_t* out, position_t start) {
    const position_t n = inst.jobs();
    const position_t m = inst.machines();
    const proc_time_t* const job_times = inst.times(0);
    // The unscheduled jobs by increasing index, with their times machine by
    // machine so that neighbouring candidates sit in neighbouring lanes.
    job_t* const open = workspace.open_jobs();
    std::int32_t* const times = workspace.lane_times(0);
    const std::ptrdiff_t stride = workspace.lane_stride();
    double* const scores = workspace.scores();
    double* const weights = workspace.weights();
    time_value* const previous = workspace.previous_row();

    const job_t first = ordering[start];
    position_t count = 0;
    for (position_t j = 0; j < n; ++j) {
        if (j == first) continue;
        open[count] = static_cast<job_t>(j);
        for (position_t k = 0; k < m; ++k) times[k * stride + count] = job_times[std::ptrdiff_t{j} * m + k];
        ++count;
    }
    for (position_t k = 0; k < m; ++k)
        for (position_t c = count; c < count + LANES; ++c) times[k * stride + c] = 0;
    out[0] = first;
    first_departure_row(job_times + std::ptrdiff_t{first} * m, m, previous);
    flowtime_t flowtime = previous[m - 1];

    const __m256d share = _mm256_set1_pd(greedy_weight);
    const __m256d rest_share = _mm256_set1_pd(1.0 - greedy_weight);
    for (position_t q = 1; q < n; ++q) {
        // Stopped: the open jobs as they stand, so that out stays a
        // permutation; its value does not matter, the replication is dropped.
        if (workspace.cancelled()) {
            std::copy(open, open + count, out + q);
            return NO_VALUE;
        }
        position_weights(inst, q, weights);
        for (position_t c = 0; c < count; c += LANES) {
            __m128i t = _mm_add_epi32(_mm_set1_epi32(previous[0]), _mm_load_si128(reinterpret_cast<const __m128i*>(&times[c])));
            __m128i acc = _mm_setzero_si128();
            __m256d idle = _mm256_setzero_pd();
            for (position_t k = 0; k < m; ++k) {
                const __m128i p = _mm_load_si128(reinterpret_cast<const __m128i*>(&times[k * stride + c]));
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
        lowest_score_choice choice;
        for (position_t c = 0; c < count; ++c) choice.offer(c, scores[c]);
        const position_t chosen = choice.chosen();
        const job_t placed = open[chosen];
        out[q] = placed;
        next_departure_row(previous, job_times + std::ptrdiff_t{placed} * m, m, previous);
        flowtime += previous[m - 1];
        --count;
        for (position_t c = chosen; c < count; ++c) open[c] = open[c + 1];
        for (position_t k = 0; k < m; ++k) {
            std::int32_t* const machine_times = times + k * stride;
            for (position_t c = chosen; c < count; ++c) machine_times[c] = machine_times[c + 1];
            machine_times[count] = 0;
        }
    }
    return flowtime;
}

}  // namespace

flowtime_t greedy_from_first_job(departure_cache& cache, construction_workspace& workspace, double greedy_weight,
                                 const job_t* ordering, job_t* out, position_t start) {
    if (!cache.lanes_usable())
        return plain_greedy_from_first_job(cache.inst(), workspace, greedy_weight, ordering, out, start);
    return lane_greedy_from_first_job(cache.inst(), workspace, greedy_weight, ordering, out, start);
}

}  // namespace fsb

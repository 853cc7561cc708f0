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

std::int32_t weighted_departure_sum(const double* weights, const time_value* departures, position_t machines) {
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

// The fast form scores eight candidates a pass over the machines, in two
// groups of four lanes, with the very operations of the plain form in the
// same order: int32 departures, each product and sum rounded on its own (no
// fused multiply-add), the accumulator truncated after every machine, the
// idle sum an exact integer. The scores are then compared one by one in job
// order, so the placed job is the same.
constexpr int LANES = construction_workspace::GREEDY_LANES;
constexpr int BATCH = construction_workspace::GREEDY_BATCH;

// What the lanes of one position read besides the candidates' times: the
// predecessor's row and the position's weights, each entry in every lane.
struct position_lanes {
    const std::int32_t* times;  // times + k * stride: machine k; row m: each job's total time
    std::ptrdiff_t stride;
    const __m128i* previous;
    const __m256d* weights;
    __m256d previous_sum;  // over the machines of the predecessor's row
    __m256d share;
    __m256d rest_share;
    double* scores;
};

// The scores of open jobs 0..count-1. The truncated accumulator is kept as
// a double: where it cannot leave the int32 range (truncated_in_place), the
// truncation toward zero in place gives the int32 conversion's value;
// elsewhere the value goes through int32 and back, which gives INT32_MIN out
// of range, as truncate_to_int32 does. The idle sum of machine k is
// departure(k) - p(k) - previous(k), summed in double; every partial sum is
// an integer far below 2^53, so the sum is exact in any order, and it is
// the departures' sum minus the job's total minus the predecessor's: one
// addition per machine instead of three operations.
template <bool truncated_in_place>
__attribute__((target("avx2"))) void score_open_jobs(const position_lanes& lanes, position_t count, position_t m) {
    const std::int32_t* const times = lanes.times;
    const std::ptrdiff_t stride = lanes.stride;
    // Two groups of lanes at once (candidates c.. and c + LANES..): each
    // machine's operations depend on the one before, so a second chain
    // beside the first keeps the processor busy.
    constexpr int GROUPS = BATCH / LANES;
    for (position_t c = 0; c < count; c += BATCH) {
        __m256d acc[GROUPS];
        __m256d departures[GROUPS];
        __m128i t[GROUPS];
        // Machine k's departures t, accumulated.
        const auto add_departures = [&](position_t k) __attribute__((target("avx2"))) {
            for (int g = 0; g < GROUPS; ++g) {
                const __m256d departure = _mm256_cvtepi32_pd(t[g]);
                const __m256d sum = _mm256_add_pd(_mm256_mul_pd(lanes.weights[k], departure), acc[g]);
                if constexpr (truncated_in_place)
                    acc[g] = _mm256_round_pd(sum, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
                else
                    acc[g] = _mm256_cvtepi32_pd(_mm256_cvttpd_epi32(sum));
                departures[g] = _mm256_add_pd(departures[g], departure);
            }
        };
        const auto machine_times = [&](position_t k, int g) __attribute__((target("avx2"))) {
            return _mm_load_si128(reinterpret_cast<const __m128i*>(&times[k * stride + c + g * LANES]));
        };
        // The first and the last machine apart, so that the loop between
        // them has no branch: the last one blocks nothing.
        for (int g = 0; g < GROUPS; ++g) {
            acc[g] = _mm256_setzero_pd();
            departures[g] = _mm256_setzero_pd();
            t[g] = _mm_add_epi32(lanes.previous[0], machine_times(0, g));
        }
        if (m > 1) {
            for (int g = 0; g < GROUPS; ++g) t[g] = _mm_max_epi32(t[g], lanes.previous[1]);
            add_departures(0);
            for (position_t k = 1; k < m - 1; ++k) {
                for (int g = 0; g < GROUPS; ++g)
                    t[g] = _mm_max_epi32(_mm_add_epi32(t[g], machine_times(k, g)), lanes.previous[k + 1]);
                add_departures(k);
            }
            for (int g = 0; g < GROUPS; ++g) t[g] = _mm_add_epi32(t[g], machine_times(m - 1, g));
        }
        add_departures(m - 1);
        for (int g = 0; g < GROUPS; ++g) {
            const __m256d job_total = _mm256_cvtepi32_pd(
                _mm_load_si128(reinterpret_cast<const __m128i*>(&times[m * stride + c + g * LANES])));
            const __m256d idle = _mm256_sub_pd(_mm256_sub_pd(departures[g], job_total), lanes.previous_sum);
            const __m256d score =
                _mm256_add_pd(_mm256_mul_pd(acc[g], lanes.share), _mm256_mul_pd(idle, lanes.rest_share));
            _mm256_store_pd(&lanes.scores[c + g * LANES], score);
        }
    }
}

// Whether no accumulator of a position with these weights can leave the
// int32 range: every weight is non-negative (not NaN) and, with every departure at most the
// instance's departure bound, the weighted sum over the machines stays far
// below 2^31 (the margin covers the rounding of every product and sum).
bool accumulator_in_range(const instance& inst, const double* weights) {
    double total = 0.0;
    for (position_t k = 0; k < inst.machines(); ++k) {
        if (!(weights[k] >= 0.0)) return false;
        total += weights[k];
    }
    return total * static_cast<double>(inst.departure_bound()) < 2.0e9;
}

__attribute__((target("avx2"))) flowtime_t lane_greedy_from_first_job(const instance& inst,
                                                                      construction_workspace& workspace,
                                                                      double greedy_weight, const job_t* ordering,
                                                                      job_t* out, position_t start) {
    const position_t n = inst.jobs();
    const position_t m = inst.machines();
    const proc_time_t* const job_times = inst.times(0);
    // The unscheduled jobs by increasing index, with their times machine by
    // machine (and their totals behind them) so that neighbouring candidates
    // sit in neighbouring lanes.
    job_t* const open = workspace.open_jobs();
    std::int32_t* const times = workspace.lane_times(0);
    const std::ptrdiff_t stride = workspace.lane_stride();
    double* const weights = workspace.weights();
    time_value* const previous = workspace.previous_row();
    __m128i* const previous_lanes = reinterpret_cast<__m128i*>(workspace.lane_previous());
    __m256d* const weight_lanes = reinterpret_cast<__m256d*>(workspace.lane_weights());

    const job_t first = ordering[start];
    position_t count = 0;
    for (position_t j = 0; j < n; ++j) {
        if (j == first) continue;
        open[count] = static_cast<job_t>(j);
        std::int32_t total = 0;
        for (position_t k = 0; k < m; ++k) {
            times[k * stride + count] = job_times[std::ptrdiff_t{j} * m + k];
            total += job_times[std::ptrdiff_t{j} * m + k];
        }
        times[m * stride + count] = total;
        ++count;
    }
    for (position_t k = 0; k <= m; ++k)
        for (position_t c = count; c < count + BATCH; ++c) times[k * stride + c] = 0;
    out[0] = first;
    first_departure_row(job_times + std::ptrdiff_t{first} * m, m, previous);
    flowtime_t flowtime = previous[m - 1];

    position_lanes lanes{times,
                         stride,
                         previous_lanes,
                         weight_lanes,
                         _mm256_setzero_pd(),
                         _mm256_set1_pd(greedy_weight),
                         _mm256_set1_pd(1.0 - greedy_weight),
                         workspace.scores()};
    for (position_t q = 1; q < n; ++q) {
        // Stopped: the open jobs as they stand, so that out stays a
        // permutation; its value does not matter, the replication is dropped.
        if (workspace.cancelled()) {
            std::copy(open, open + count, out + q);
            return NO_VALUE;
        }
        position_weights(inst, q, weights);
        std::int64_t previous_sum = 0;
        for (position_t k = 0; k < m; ++k) {
            previous_lanes[k] = _mm_set1_epi32(previous[k]);
            weight_lanes[k] = _mm256_set1_pd(weights[k]);
            previous_sum += previous[k];
        }
        lanes.previous_sum = _mm256_set1_pd(static_cast<double>(previous_sum));
        if (accumulator_in_range(inst, weights))
            score_open_jobs<true>(lanes, count, m);
        else
            score_open_jobs<false>(lanes, count, m);
        lowest_score_choice choice;
        for (position_t c = 0; c < count; ++c) choice.offer(c, lanes.scores[c]);
        const position_t chosen = choice.chosen();
        const job_t placed = open[chosen];
        out[q] = placed;
        next_departure_row(previous, job_times + std::ptrdiff_t{placed} * m, m, previous);
        flowtime += previous[m - 1];
        --count;
        for (position_t c = chosen; c < count; ++c) open[c] = open[c + 1];
        for (position_t k = 0; k <= m; ++k) {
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

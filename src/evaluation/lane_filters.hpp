#pragma once
// The lane filters of the candidate scans: the candidates of a scan are
// filtered eight at a time, one per AVX2 lane, before any of them is
// evaluated. A filter only rejects: a candidate it rejects has an exact
// value not below the running best at the start of its batch, and the
// running best only falls during the batch, so the plain scan would not take
// it either. Every other candidate is evaluated by the coupled evaluations
// against the running best of its own turn, in position order, so a scan
// with filters takes the same decisions as one without.
//
// The filters are of the scans alone (candidate_scans.cpp): each scan lays
// out the reference rows in lanes (prepare_prefix_lanes), takes the layout
// once (layout_of) and runs a filter per batch of eight positions.

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "evaluation/departure_cache.hpp"
#include "evaluation/evaluation_scratch.hpp"
#include "evaluation/filter_counters.hpp"
#include "evaluation/schedule_coupling.hpp"
#include "types.hpp"

namespace fsb::coupling {

inline constexpr int LANES = evaluation_scratch::FILTER_LANES;

// One lane table of the cache: machine k's entries from base + k * stride.
struct lane_table {
    const std::int32_t* base;
    std::ptrdiff_t stride;
};

// The lane layout and scratch as a filter reads them, taken out of the cache
// once per scan: every store into the filter's row (an __m256i, which may
// alias anything) would otherwise have the cache's fields read again.
struct lane_layout {
    lane_table times;
    lane_table rows;  // with the stride of times: one index serves both
    const flowtime_t* sums;
    const proc_time_t* job_times;  // the instance's times, job-major
    __m256i* row;                  // the filter's row, one __m256i per machine
    int m;
    filter_counters* counters;  // of the scan's kind; read only in a counter build
};

// What a filter knows of its lanes when it stops: the lanes (as bits) whose
// rows it computed up to row first + step, where first is the lane's first
// changed row, and for each lane the sum of the last-machine differences of
// those rows to the reference rows (its row first + step is the filter's
// row). A survivor's evaluation goes on from there.
struct lane_handover {
    unsigned lanes;
    int step;
    alignas(32) std::int32_t excess[LANES];
};

// The filters, defined here with internal linkage: the scans' unit, the only
// one that includes this header, calls them once per batch of eight, and
// only a local function has its arguments (the layout's fields) passed in
// registers instead of through memory. The exchange filter's stages are
// inlined into it for the same reason, and its geometry (exchange_lanes) is
// built from the layout's fields, never from the layout itself, whose
// address would keep it in memory (docs/performance.md, "The lane filters'
// file").
namespace {

// The layout of the cache's lanes, once its scan has prepared them.
lane_layout layout_of(departure_cache& cache, filter_counters& counters) {
    const std::ptrdiff_t stride = cache.rows().lane_stride();
    return {{cache.rows().lane_times(0), stride},
            {cache.rows().lane_rows(0), stride},
            cache.rows().lane_sums(),
            cache.inst().times(0),
            reinterpret_cast<__m256i*>(cache.scratch().lane_filter_row()),
            cache.inst().machines(),
            &counters};
}

// A bound above every flowtime of the instance: the filters take the running
// best down to it, which rejects nothing more (no candidate's lower bound,
// at most its value, reaches either) and keeps the difference below small.
flowtime_t one_above_every_value(const instance& inst) { return static_cast<flowtime_t>(inst.flowtime_bound() + 1); }

// Whether a filter's lower bound minus the running best (at most
// one_above_every_value) fits in 32 bits on this instance: the lower bound
// is at most a candidate's value, so at most the flowtime bound, and at
// least -2 * jobs * departure bound (its rows are not negative, and it adds
// at most two smallest differences, each at least -departure bound, times
// at most jobs rows). The filters then test it in 32-bit lanes (narrow),
// otherwise in 64-bit ones.
bool narrow_bounds(const instance& inst) {
    return 2 * static_cast<std::int64_t>(inst.jobs()) * inst.departure_bound() + inst.flowtime_bound() + 1 <
           (std::int64_t{1} << 31);
}

// Rows from the first changed one that a filter computes at most (its check
// at that row and after each of them). A batch runs as long as one lane
// lives, so a few good candidates would make the other lanes wait, while a
// survivor costs the scalar evaluation every row up to its coupling, which
// on long sequences is far: the best number grows with the length
// (docs/performance.md has the measurements that chose these).
constexpr int MAX_FILTER_ROWS = 80;
constexpr int filter_rows(int length) { return length > 300 ? MAX_FILTER_ROWS : 40; }
// Loads reach at most this far beyond the last position of a batch.
constexpr int PADDING = LANES + MAX_FILTER_ROWS + TAIL_ROWS_AHEAD + 2;

// The lane layout of the prefix, prepared by each scan.
static_assert(PADDING <= departure_rows::LANE_PADDING);

// A lane operand: the same value in every lane, or the values of eight
// neighbouring positions starting at the given one.
__attribute__((target("avx2"))) inline __m256i lane_operand(const std::int32_t* values, int at, bool per_lane) {
    return per_lane ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + at)) : _mm256_set1_epi32(values[at]);
}

// One departure row in every lane behind prev, with the smallest difference
// of each lane to ref, and the difference on the last machine. prev(k),
// p(k) and ref(k) give the operands of machine k; they read the lane
// tables directly, as operands of the arithmetic, instead of being gathered
// into arrays first (that copy cost more than the row: one load and one
// store per machine and operand). prev may read row itself: the recurrence
// reads prev(k + 1) before it writes row[k + 1], and every operand of
// machine k is read before row[k] is written.
template <typename Prev, typename Times, typename Ref>
__attribute__((target("avx2"))) inline void lane_row(Prev prev, Times p, Ref ref, int m, __m256i* row, __m256i& lo,
                                                     __m256i& last_difference) {
    __m256i t = _mm256_max_epi32(_mm256_add_epi32(prev(0), p(0)), prev(1));
    lo = _mm256_sub_epi32(t, ref(0));
    row[0] = t;
#pragma GCC unroll 4
    for (int k = 1; k < m - 1; ++k) {
        t = _mm256_max_epi32(_mm256_add_epi32(t, p(k)), prev(k + 1));
        lo = _mm256_min_epi32(lo, _mm256_sub_epi32(t, ref(k)));
        row[k] = t;
    }
    t = _mm256_add_epi32(t, p(m - 1));
    last_difference = _mm256_sub_epi32(t, ref(m - 1));
    row[m - 1] = t;
    lo = _mm256_min_epi32(lo, last_difference);
}

// Operands of lane_row: machine k of a row of lanes, or of a lane table at
// a position (per_lane: eight neighbouring positions from it).
struct lanes_of_row {
    const __m256i* row;
    __attribute__((target("avx2"))) __m256i operator()(int k) const { return row[k]; }
};
template <bool per_lane>
struct lane_column {
    lane_table table;
    int at;
    __attribute__((target("avx2"))) __m256i operator()(int k) const {
        return lane_operand(table.base + k * table.stride, at, per_lane);
    }
};

// Lanes 4 * half..4 * half + 3 of v, widened to 64 bits.
__attribute__((target("avx2"))) inline __m256i widened_half(__m256i v, int half) {
    return _mm256_cvtepi32_epi64(half == 0 ? _mm256_castsi256_si128(v) : _mm256_extracti128_si256(v, 1));
}

// The fixed part c of a filter's lower bound minus the running best, per
// lane (c[0] lanes 0..3, c[1] lanes 4..7, in 64 bits), and the test of
// c + excess + lo * units against zero, the lower bound against the running
// best. In 64 bits nothing can overflow. Where the instance keeps that
// difference within 32 bits (narrow_bounds), the test runs in 32-bit lanes:
// their wrapping sums and products are exact modulo 2^32, so a difference
// that lies within 32 bits comes out exactly, whatever its terms.
template <bool narrow>
struct lane_bound {
    __m256i c[2];
    __m256i c32;  // the low 32 bits of c, when narrow

    __attribute__((target("avx2"))) void set(const __m256i* halves) {
        c[0] = halves[0];
        c[1] = halves[1];
        if constexpr (narrow) {
            const __m256i even = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
            c32 = _mm256_permute2x128_si256(_mm256_permutevar8x32_epi32(c[0], even),
                                            _mm256_permutevar8x32_epi32(c[1], even), 0x20);
        }
    }
    // The lanes of mask (all bits of a 32-bit lane) take other's c.
    __attribute__((target("avx2"))) void take(const lane_bound& other, __m256i mask) {
        __m256i halves[2];
        for (int half = 0; half < 2; ++half)
            halves[half] = _mm256_blendv_epi8(c[half], other.c[half], widened_half(mask, half));
        set(halves);
    }
    // Lanes (as bits) where c + excess + lo * units is not negative.
    __attribute__((target("avx2"))) unsigned not_below(__m256i excess, __m256i lo, __m256i units) const {
        if constexpr (narrow) {
            const __m256i total = _mm256_add_epi32(_mm256_add_epi32(c32, excess), _mm256_mullo_epi32(lo, units));
            return ~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(total))) & 0xFFu;
        } else {
            unsigned mask = 0;
            for (int half = 0; half < 2; ++half) {
                const __m256i product = _mm256_mul_epi32(widened_half(lo, half), widened_half(units, half));
                const __m256i total = _mm256_add_epi64(_mm256_add_epi64(c[half], widened_half(excess, half)), product);
                const __m256i negative = _mm256_cmpgt_epi64(_mm256_setzero_si256(), total);
                mask |= (~static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(negative))) & 0xF) << (4 * half);
            }
            return mask;
        }
    }
};

// The exchange filter, in its stages. The candidates exchange p with
// i0 + l, all on one side of p (forward: i0 > p, a template argument so that
// every operand's choice between one value and eight is made at compile
// time; so the first changed position a is p and the second b is i0 + l;
// otherwise a = i0 + l and b = p).
//
// The bound. Let d be the candidate's row r (a <= r < b) minus reference row
// r and lo its smallest entry. The rows r + 1..b - 1 process the reference's
// own jobs, and the recurrence is monotone and shifts with a constant, so
// each of them is at least its reference row plus lo; row b (job base[a]) is
// then at least z + lo, z being base[a] behind reference row b - 1; and the
// rows behind b are at least the rows behind z plus lo. Those in turn are at
// least the reference rows plus lo_z, the smallest entry of z minus reference
// row b. So the candidate's flowtime is at least
//   (its rows a..r) + (reference rows r + 1..b - 1) + z + (reference rows
//   b + 1..n - 1) + lo * (n - 1 - r) + lo_z * (n - 1 - b),
// with prefix sums for the reference rows. Written against the running best
// as c + excess + lo * (n - 1 - r), where excess sums the last-machine
// differences of rows a..r and c holds the rest (fixed for the candidate).
template <bool forward>
struct exchange_lanes {
    lane_table times_table;
    lane_table rows_table;
    const flowtime_t* sums;
    __m256i* row;
    int m;
    filter_counters* counters;
    int p;
    int i0;
    int n;
    // Positions of the operands: b's side runs per lane, a's side is one
    // value (forward: a = p, b = i0 + l; otherwise a = i0 + l, b = p).
    int at_a;
    int at_b;
    __m256i lane_index;
};

// The fixed part c of every candidate lane's bound: z and lo_z (base[a]
// behind reference row b - 1, against row b), and the rows ahead of z.
template <bool forward, bool narrow>
__attribute__((target("avx2"), always_inline)) inline lane_bound<narrow> fixed_part(const exchange_lanes<forward>& at,
                                                                                    unsigned candidates,
                                                                                    flowtime_t bound) {
    const auto& [times_table, rows_table, lane_sums, row, m, counters, p, i0, n, at_a, at_b, lane_index] = at;
    const lane_column<forward> rows_b{rows_table, at_b};
    const lanes_of_row in_place{row};
    __m256i lo, last_difference;

    lane_row(rows_b, lane_column<!forward>{times_table, at_a}, lane_column<forward>{rows_table, at_b + 1}, m, row, lo,
             last_difference);
    // z, the rows ahead of it and row a, for every candidate lane.
    if constexpr (COUNTING_FILTERS)
        for (int j = 0; j < TAIL_ROWS_AHEAD + 2; ++j) counters->row(LANES, candidates, m);
    // The rows behind z are computed TAIL_ROWS_AHEAD rows ahead where they
    // exist (row b + j exists in the lanes where b + j < n), which tightens
    // lo_z to the smallest difference of the last of them.
    __m256i z_sum = row[m - 1];
    for (int j = 1; j <= TAIL_ROWS_AHEAD; ++j) {
        __m256i lo_j;
        lane_row(in_place, lane_column<forward>{times_table, at_b + j}, lane_column<forward>{rows_table, at_b + j + 1},
                 m, row, lo_j, last_difference);
        const __m256i exists = forward ? _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i0 - j), lane_index)
                                       : _mm256_set1_epi32(p + j < n ? -1 : 0);
        z_sum = _mm256_add_epi32(z_sum, _mm256_and_si256(exists, row[m - 1]));
        lo = _mm256_blendv_epi8(lo, lo_j, exists);
    }
    // The first row not computed behind z: r_end = min(b + 1 + TAIL_ROWS_AHEAD, n);
    // the lane sums repeat sums[n] beyond n, so lane_sums[b + 1 + TAIL_ROWS_AHEAD]
    // is sums[r_end].
    const __m256i end_sums = forward ? lane_operand(lane_sums, i0 + 1 + TAIL_ROWS_AHEAD, true)
                                     : lane_operand(lane_sums, p + 1 + TAIL_ROWS_AHEAD, false);
    const __m256i rows_after_end =
        _mm256_max_epi32(forward ? _mm256_sub_epi32(_mm256_set1_epi32(n - i0 - 1 - TAIL_ROWS_AHEAD), lane_index)
                                 : _mm256_set1_epi32(n - p - 1 - TAIL_ROWS_AHEAD),
                         _mm256_setzero_si256());
    // c = (z and the rows computed behind it) + sums[n] - sums[r_end]
    //     + lo_z * (n - r_end) + sums[b] - bound;
    // sums[b] - sums[r + 1] is the reference's share of rows r + 1..b - 1,
    // and the sums[r + 1] of it goes with excess (sums[a] + the candidate's
    // rows a..r - sums[r + 1] = excess).
    const __m256i b_sums = forward ? lane_operand(lane_sums, i0, true) : lane_operand(lane_sums, p, false);
    lane_bound<narrow> c;
    __m256i halves[2];
    for (int half = 0; half < 2; ++half) {
        __m256i sum = _mm256_add_epi64(widened_half(z_sum, half), _mm256_set1_epi64x(lane_sums[n]));
        sum = _mm256_sub_epi64(sum, widened_half(end_sums, half));
        sum = _mm256_add_epi64(sum, _mm256_mul_epi32(widened_half(lo, half), widened_half(rows_after_end, half)));
        sum = _mm256_add_epi64(sum, widened_half(b_sums, half));
        halves[half] = _mm256_sub_epi64(sum, _mm256_set1_epi64x(bound));
    }
    c.set(halves);
    return c;
}

// The rows a + s behind row a, while at least one living lane has them
// (a + s < n), each lane tested after each row. Returns the lanes that
// live, with the handover of their rows.
//
// Once a lane's rows reach b, it goes on behind b: row b is base[a] behind
// its row b - 1, and every row r > b processes the reference's own job at
// its own row, so, with lo the smallest difference of row r to reference row
// r, each later row is at least its reference row plus lo and the flowtime
// is at least sums[n] + excess + lo * (n - 1 - r) (excess as above, row b's
// difference taken against reference row b): c becomes sums[n] - bound.
template <bool forward, bool narrow>
__attribute__((target("avx2"), always_inline)) inline unsigned rows_behind_a(const exchange_lanes<forward>& at,
                                                                             lane_bound<narrow> c, __m256i excess,
                                                                             unsigned alive, flowtime_t bound,
                                                                             lane_handover& handover) {
    const auto& [times_table, rows_table, lane_sums, row, m, counters, p, i0, n, at_a, at_b, lane_index] = at;
    const lanes_of_row in_place{row};
    __m256i lo, last_difference;
    // The lanes whose rows reach the last row computed, and its step (kept
    // in registers: a store into the row may alias the handover).
    unsigned handed = alive;
    int step = 0;

    lane_bound<narrow> c_behind_b;
    {
        const __m256i behind_b = _mm256_set1_epi64x(static_cast<std::int64_t>(lane_sums[n]) - bound);
        const __m256i halves[2] = {behind_b, behind_b};
        c_behind_b.set(halves);
    }
    const lane_column<!forward> times_of_a{times_table, at_a};

    const int rows_filtered = filter_rows(n);
    for (int s = 1; s <= rows_filtered && alive != 0; ++s) {
        // Forward: row p + s < n in every lane. Backward: row i0 + l + s < n
        // for l < n - i0 - s.
        int end_lane = forward ? (p + s < n ? LANES : 0) : n - i0 - s;
        if (end_lane > LANES) end_lane = LANES;
        if (end_lane <= 0) break;
        const unsigned active = ((1u << end_lane) - 1) & alive;
        if (active == 0) break;
        // The lane whose row a + s is its b: forward p + s = i0 + l,
        // backward i0 + l + s = p. At most one lane per row.
        const int turn_lane = forward ? p + s - i0 : p - i0 - s;
        const lane_column<!forward> times_at_r{times_table, at_a + s};
        const lane_column<!forward> ref_at_r{rows_table, at_a + s + 1};
        if (turn_lane >= 0 && turn_lane < LANES) {
            const __m256i turning = _mm256_cmpeq_epi32(lane_index, _mm256_set1_epi32(turn_lane));
            const auto times = [&](int k) __attribute__((target("avx2"))) {
                return _mm256_blendv_epi8(times_at_r(k), times_of_a(k), turning);
            };
            lane_row(in_place, times, ref_at_r, m, row, lo, last_difference);
            c.take(c_behind_b, turning);
        } else {
            lane_row(in_place, times_at_r, ref_at_r, m, row, lo, last_difference);
        }
        excess = _mm256_add_epi32(excess, last_difference);
        const __m256i rows_after_r = forward ? _mm256_set1_epi32(n - 1 - p - s)
                                             : _mm256_sub_epi32(_mm256_set1_epi32(n - 1 - i0 - s), lane_index);
        alive &= ~(active & c.not_below(excess, lo, rows_after_r));
        handed = active & alive;
        step = s;
        if constexpr (COUNTING_FILTERS) counters->row(LANES, active, m);
    }
    handover.lanes = handed;
    handover.step = step;
    _mm256_store_si256(reinterpret_cast<__m256i*>(handover.excess), excess);
    return alive;
}

// The candidates exchanging p with i0 + l, lane l < 8, all on one side of p
// (forward: i0 > p), of the lanes set in candidates. Returns those (as bits)
// the filter cannot reject against bound, with the handover of their rows.
// The filters run in AVX2: a scan calls them only where the cache says its
// lanes are usable.
//
// The fixed part of every lane's bound, then row a (base[b] behind
// reference row a - 1, against reference row a) and the first test, then
// the rows behind it. Once no lane lives, no further row is computed.
template <bool forward, bool narrow>
__attribute__((target("avx2"))) unsigned surviving_exchanges(const lane_layout layout, int p, int i0,
                                                             unsigned candidates, int length, flowtime_t bound,
                                                             lane_handover& handover) {
    const exchange_lanes<forward> at{layout.times,
                                     {layout.rows.base, layout.times.stride},
                                     layout.sums,
                                     layout.row,
                                     layout.m,
                                     layout.counters,
                                     p,
                                     i0,
                                     length,
                                     forward ? p : i0,
                                     forward ? i0 : p,
                                     _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)};
    const lane_bound<narrow> c = fixed_part<forward, narrow>(at, candidates, bound);
    __m256i lo, last_difference;
    lane_row(lane_column<!forward>{at.rows_table, at.at_a}, lane_column<forward>{at.times_table, at.at_b},
             lane_column<!forward>{at.rows_table, at.at_a + 1}, layout.m, layout.row, lo, last_difference);
    const __m256i excess = last_difference;
    // n - 1 - r for r = a.
    const __m256i rows_after_a = forward ? _mm256_set1_epi32(length - 1 - p)
                                         : _mm256_sub_epi32(_mm256_set1_epi32(length - 1 - i0), at.lane_index);
    const unsigned alive = ~c.not_below(excess, lo, rows_after_a) & candidates;
    return rows_behind_a<forward, narrow>(at, c, excess, alive, bound, handover);
}

// The insertions of block (block_count jobs) at positions i0 + l, lane
// l < count, into the partial sequence of length jobs. Returns the lanes (as
// bits) the filter cannot reject against bound, and in handover what it
// knows of them (a lane's first changed row is that of partial[i]).
//
// The bound of an insertion (the partial sequence is the reference, n
// rows). The block's last row is at least reference row i - 1 (a row is at
// least the row above it), so the candidate row of partial[i] is at least
// reference row i. Let d be the candidate row of partial[r] (r >= i) minus
// reference row r and lo its smallest entry: the rows behind it process the
// reference's own jobs, so each of them is at least its reference row plus
// lo, and the candidate's flowtime is at least
//   sums[i] + (the block's rows) + (its rows of partial[i..r])
//   + (reference rows r + 1..n - 1) + lo * (n - 1 - r)
// = (the block's rows) + sums[n] + excess + lo * (n - 1 - r),
// excess summing the last-machine differences of the rows of partial[i..r]
// to their reference rows. Before the first of those rows, the same with
// excess and lo zero.
template <bool narrow>
__attribute__((target("avx2"))) unsigned surviving_insertions(const lane_layout layout, const job_t* block,
                                                              int block_count, int i0, int count, int length,
                                                              flowtime_t bound, lane_handover& handover) {
    const int m = layout.m;
    const int n = length;
    const lane_table times_table = layout.times;
    const lane_table rows_table{layout.rows.base, times_table.stride};
    const flowtime_t* const lane_sums = layout.sums;
    const proc_time_t* const job_times = layout.job_times;
    __m256i* const row = layout.row;
    const __m256i lane_index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const lanes_of_row in_place{row};
    __m256i lo, last_difference;

    // The block behind reference row i - 1 (the lane rows hold it at i). The block's rows have no reference: their lo
    // is not used.
    __m256i block_sum = _mm256_setzero_si256();
    for (int j = 0; j < block_count; ++j) {
        const proc_time_t* p = job_times + std::ptrdiff_t{block[j]} * m;
        const auto times = [p](int k) __attribute__((target("avx2"))) { return _mm256_set1_epi32(p[k]); };
        if (j == 0) {
            const lane_column<true> rows_before{rows_table, i0};
            lane_row(rows_before, times, rows_before, m, row, lo, last_difference);
        } else {
            lane_row(in_place, times, in_place, m, row, lo, last_difference);
        }
        block_sum = _mm256_add_epi32(block_sum, row[m - 1]);
        if constexpr (COUNTING_FILTERS) layout.counters->row(LANES, (1u << count) - 1, m);
    }
    lane_bound<narrow> c;
    {
        __m256i halves[2];
        for (int half = 0; half < 2; ++half) {
            const __m256i sum = _mm256_add_epi64(widened_half(block_sum, half), _mm256_set1_epi64x(lane_sums[n]));
            halves[half] = _mm256_sub_epi64(sum, _mm256_set1_epi64x(bound));
        }
        c.set(halves);
    }
    const __m256i zero = _mm256_setzero_si256();
    unsigned alive = ~c.not_below(zero, zero, zero) & ((1u << count) - 1);
    __m256i excess = zero;

    // The rows of partial[i + s], while at least one living lane has them
    // (row i0 + l + s < n for l < n - i0 - s).
    const int rows_filtered = filter_rows(n);
    int s = 0;
    for (; s < rows_filtered && alive != 0; ++s) {
        int end_lane = n - i0 - s;
        if (end_lane > LANES) end_lane = LANES;
        if (end_lane <= 0) break;
        const unsigned active = ((1u << end_lane) - 1) & alive;
        if (active == 0) break;
        lane_row(in_place, lane_column<true>{times_table, i0 + s}, lane_column<true>{rows_table, i0 + s + 1}, m, row,
                 lo, last_difference);
        excess = _mm256_add_epi32(excess, last_difference);
        const __m256i rows_after = _mm256_sub_epi32(_mm256_set1_epi32(n - 1 - i0 - s), lane_index);
        alive &= ~(active & c.not_below(excess, lo, rows_after));
        if constexpr (COUNTING_FILTERS) layout.counters->row(LANES, active, m);
    }
    // The last step computed is s - 1 (every exit leaves step s undone);
    // the living lanes whose rows reach it are handed over. The block's rows
    // have no reference rows: a lane's excess holds them too, so that its
    // rows up to i + s - 1 sum to sums[i + s] plus it.
    int reach = s > 0 ? n - i0 - (s - 1) : 0;
    if (reach > LANES) reach = LANES;
    handover.lanes = alive & ((1u << reach) - 1);
    handover.step = s - 1;
    _mm256_store_si256(reinterpret_cast<__m256i*>(handover.excess), _mm256_add_epi32(excess, block_sum));
    return alive;
}

}  // namespace

}  // namespace fsb::coupling

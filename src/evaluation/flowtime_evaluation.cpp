#include "evaluation/flowtime_evaluation.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "evaluation/departure_recurrence.hpp"
#include "evaluation/lane_shift.hpp"
#include "evaluation/lane_transpose.hpp"

namespace fsb {

namespace {

// Rows from..length-1 of the matrix at rows (stride m) behind its row
// from-1, or from scratch when from is 0.
void fill_rows(const instance& inst, const job_t* seq, position_t from, position_t length, time_value* rows) {
    const position_t m = inst.machines();
    const proc_time_t* times = inst.times(0);
    position_t i = from;
    if (i == 0 && length > 0) {
        first_departure_row(times + std::ptrdiff_t{seq[0]} * m, m, rows);
        i = 1;
    }
    time_value* row = rows + std::ptrdiff_t{i} * m;
    for (; i < length; ++i, row += m) next_departure_row(row - m, times + std::ptrdiff_t{seq[i]} * m, m, row);
}

flowtime_t last_machine_sum(const time_value* rows, position_t m, position_t length) {
    flowtime_t sum = 0;
    const time_value* last = rows + (m - 1);
    for (position_t i = 0; i < length; ++i, last += m) sum += *last;
    return sum;
}

// Plain forms: every evaluation fills its own full matrix and sums it.

flowtime_t plain_total_flowtime(departure_cache& cache, const job_t* seq) {
    const instance& inst = cache.inst();
    time_value* d = cache.scratch().row(0);
    fill_rows(inst, seq, 0, inst.jobs(), d);
    return last_machine_sum(d, inst.machines(), inst.jobs());
}

flowtime_t plain_flowtime_from_position(departure_cache& cache, const job_t* seq, position_t length,
                                        position_t position) {
    const instance& inst = cache.inst();
    const position_t m = inst.machines();
    time_value* d = cache.scratch().row(0);
    const position_t copied = position < length ? position : length;
    const time_value* prefix = cache.rows().row(0);
    std::copy(prefix, prefix + std::ptrdiff_t{copied} * m, d);
    fill_rows(inst, seq, copied, length, d);
    return last_machine_sum(d, m, length);
}

// Fast forms: a row depends only on the row above, so one row advanced in
// place suffices (next_departure_row reads prev[k + 1] before it writes
// row[k + 1]), and the prefix's share of the sum is a stored prefix sum.

flowtime_t rolling_flowtime(const instance& inst, const job_t* seq, position_t from, position_t length, time_value* row,
                            flowtime_t sum) {
    const position_t m = inst.machines();
    const proc_time_t* times = inst.times(0);
    for (position_t i = from; i < length; ++i) {
        next_departure_row(row, times + std::ptrdiff_t{seq[i]} * m, m, row);
        sum += row[m - 1];
    }
    return sum;
}

flowtime_t rolling_flowtime_from_start(departure_cache& cache, const job_t* seq, position_t length) {
    if (length <= 0) return 0;
    const instance& inst = cache.inst();
    const position_t m = inst.machines();
    time_value* row = cache.scratch().rolling_row();
    first_departure_row(inst.times(seq[0]), m, row);
    return rolling_flowtime(inst, seq, 1, length, row, row[m - 1]);
}

flowtime_t fast_flowtime_from_position(departure_cache& cache, const job_t* seq, position_t length,
                                       position_t position) {
    if (position == 0) return rolling_flowtime_from_start(cache, seq, length);
    if (position >= length) return cache.rows().prefix_sum(length);
    const position_t m = cache.inst().machines();
    time_value* row = cache.scratch().rolling_row();
    const time_value* before = cache.rows().row(position - 1);
    for (position_t k = 0; k < m; ++k) row[k] = before[k];
    return rolling_flowtime(cache.inst(), seq, position, length, row, cache.rows().prefix_sum(position));
}

}  // namespace

flowtime_t total_flowtime(departure_cache& cache, const job_t* seq) {
    return cache.plain() ? plain_total_flowtime(cache, seq)
                         : rolling_flowtime_from_start(cache, seq, cache.inst().jobs());
}

flowtime_t flowtime_from_position(departure_cache& cache, const job_t* seq, position_t length, position_t position) {
    cache.rows().expect_rows_of(seq, position < length ? position : length);
    return cache.plain() ? plain_flowtime_from_position(cache, seq, length, position)
                         : fast_flowtime_from_position(cache, seq, length, position);
}

namespace {

// The difference of row a and row b when it is one constant on every
// machine (in c), false otherwise.
bool constant_difference(const time_value* a, const time_value* b, position_t m, time_value& c) {
    c = a[0] - b[0];
    for (position_t k = 1; k < m; ++k)
        if (a[k] - b[k] != c) return false;
    return true;
}

// Rows from..length-1 of seq where the stored rows hold the same jobs
// behind some index: the stored rows there are those of the same jobs
// behind another row, so once a new row differs from the stored one by one
// constant c, every later row is the stored one plus c (the recurrence is
// built from max and +). Computes rows until then and returns the first
// coupled row (length when none), c in shift; the rows behind it are
// still the stored ones.
position_t fill_rows_until_coupled(departure_cache& cache, const job_t* seq, position_t from, position_t length,
                                   time_value& shift) {
    departure_rows& rows = cache.rows();
    const position_t shared = rows.shared_tail_start(seq, from, length);
    // Row r couples when the jobs behind it are shared: r + 1 >= shared.
    const position_t checked = std::max(from, shared - 1);
    fill_rows(cache.inst(), seq, from, checked, rows.row(0));
    const position_t m = cache.inst().machines();
    const proc_time_t* times = cache.inst().times(0);
    time_value* fresh = cache.scratch().rolling_row();
    for (position_t r = checked; r < length; ++r) {
        const proc_time_t* p = times + std::ptrdiff_t{seq[r]} * m;
        if (r == 0)
            first_departure_row(p, m, fresh);
        else
            next_departure_row(rows.row(r - 1), p, m, fresh);
        if (constant_difference(fresh, rows.row(r), m, shift)) return r;
        std::copy(fresh, fresh + m, rows.row(r));
    }
    return length;
}

}  // namespace

void refresh_departure_prefix(departure_cache& cache, const job_t* seq, position_t from, position_t length) {
    departure_rows& rows = cache.rows();
    rows.expect_rows_of(seq, from < 1 ? 0 : from);
    // Rows are a function of the jobs up to them, so the rows the cache
    // already holds for the same leading jobs, whichever write left them,
    // are this sequence's rows too.
    const position_t rewritten = rows.rows_in_common(seq, from < 1 ? 0 : from, length);
    const position_t m = cache.inst().machines();
    // Whether the lane layout holds the stored rows behind the rewritten
    // ones, which a shift then keeps.
    const bool lanes_behind = rows.lane_layout_rows() >= length;
    time_value shift = 0;
    const position_t coupled = fill_rows_until_coupled(cache, seq, rewritten, length, shift);
    // Row coupled and every row behind it are the stored ones plus shift.
    const bool avx2 = cache.lanes_usable();
    if (coupled < length && shift != 0)
        add_constant(avx2, rows.row(coupled), 0, 1, std::ptrdiff_t{length - coupled} * m, shift);
    const position_t first = rewritten < 1 ? 1 : rewritten;
    if (first == 1) rows.prefix_sum(0) = 0;
    flowtime_t* sums = &rows.prefix_sum(0);
    // The sums up to the coupled row's are summed; each one behind it grows
    // by what its rows grew, as the stored sums have the stored rows.
    const position_t summed = std::min(coupled + 1, length);
    const flowtime_t stored_at = sums[summed];
    const time_value* last = rows.row(first - 1) + (m - 1);
    for (position_t i = first; i <= summed; ++i, last += m) sums[i] = sums[i - 1] + *last;
    const flowtime_t offset = sums[summed] - stored_at;
    for (position_t i = summed + 1; i <= length; ++i) sums[i] += offset + static_cast<flowtime_t>(shift) * (i - summed);
    rows.note_rows_written(seq, rewritten, length);
    if (coupled + 1 < length && lanes_behind) {
        // The lane layout's rows behind the coupled one shift with them
        // (lane_rows(k)[r + 1] is row r), and their jobs are the same; the
        // coupled row's own job may not be, so it is copied anew.
        if (shift != 0)
            add_constant(avx2, rows.lane_rows(0) + coupled + 2, rows.lane_stride(), m, length - coupled - 1, shift);
        rows.note_lane_window(coupled + 1, length);
    }
}

namespace {

// The times of positions begin..end-1 into the lane layout, transposed
// from the instance's times.
__attribute__((target("avx2"))) void copy_times_into_lanes(const job_t* seq, const proc_time_t* times, position_t m,
                                                           position_t begin, position_t end, std::int32_t* lane_times,
                                                           std::ptrdiff_t lane_stride) {
    const auto job_times = [=](position_t r) { return times + std::ptrdiff_t{seq[r]} * m; };
    transpose_rows(
        begin, end, m, lane_times, lane_stride,
        [=](position_t r, position_t k) __attribute__((target("avx2"))) {
            return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(job_times(r) + k)));
        },
        [=](position_t r, position_t k) { return std::int32_t{job_times(r)[k]}; });
}

// The rows of positions begin..end-1 into the lane layout (lane_rows(k)[r +
// 1] is row r).
__attribute__((target("avx2"))) void copy_rows_into_lanes(const time_value* rows, position_t m, position_t begin,
                                                          position_t end, time_value* lane_rows,
                                                          std::ptrdiff_t lane_stride) {
    transpose_rows(
        begin, end, m, lane_rows + 1, lane_stride,
        [=](position_t r, position_t k) __attribute__((target("avx2"))) {
            return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows + std::ptrdiff_t{r} * m + k));
        },
        [=](position_t r, position_t k) { return rows[std::ptrdiff_t{r} * m + k]; });
}

// The shortest run of times worth moving rather than transposing.
constexpr position_t MOVED_RUN_MIN = 8;

// The times of positions begin..end-1 of seq into the lane layout, whose
// positions hold the times of lane_jobs. An insertion visit's partial
// sequence is the last visit's with the jobs between the two visited
// positions one position further on or back, so a run of jobs that stand
// one position off their times is moved there on every machine; the
// jobs behind it that stand at their times keep them, and the others are
// transposed anew. Every move reads times no transpose has overwritten yet.
void place_times_into_lanes(const job_t* seq, const proc_time_t* times, position_t m, position_t jobs, position_t begin,
                            position_t end, std::int32_t* lane_times, std::ptrdiff_t lane_stride, job_t* lane_jobs) {
    // The run starts at the first rewritten position (its job moved one
    // back) or behind it (the last visit's job came back to it): a layout
    // with no run there, as an exchange leaves, costs two comparisons.
    position_t s = begin;
    position_t off = 0;
    for (const position_t look = std::min(end, begin + 2); s < look && off == 0; ++s) {
        if (s > 0 && lane_jobs[s - 1] == seq[s])
            off = -1;
        else if (s + 1 < jobs && lane_jobs[s + 1] == seq[s])
            off = 1;
    }
    position_t t = end;
    if (off == 0) {
        s = end;
    } else {
        t = --s + 1;
        while (t < end && t + off >= 0 && t + off < jobs && lane_jobs[t + off] == seq[t]) ++t;
    }
    // A short run costs more in one move per machine than in a transpose.
    if (t - s < MOVED_RUN_MIN) {
        s = t = end;
    } else {
        for (position_t k = 0; k < m; ++k) {
            std::int32_t* const lane = lane_times + k * lane_stride;
            std::memmove(lane + s, lane + s + off, sizeof(std::int32_t) * static_cast<std::size_t>(t - s));
        }
    }
    position_t u = t;
    while (u < end && lane_jobs[u] == seq[u]) ++u;
    copy_times_into_lanes(seq, times, m, begin, s, lane_times, lane_stride);
    copy_times_into_lanes(seq, times, m, u, end, lane_times, lane_stride);
    std::copy(seq + begin, seq + end, lane_jobs + begin);
}

}  // namespace

void prepare_prefix_lanes(departure_cache& cache, const job_t* seq, position_t length) {
    cache.rows().expect_rows_of(seq, length);
    // Everything the copy reads is taken into locals first: its int32 stores
    // could alias the cache's own fields.
    const position_t m = cache.inst().machines();
    const proc_time_t* const times = cache.inst().times(0);
    const std::ptrdiff_t lane_stride = cache.rows().lane_stride();
    std::int32_t* const lane_times = cache.rows().lane_times(0);
    time_value* const lane_rows = cache.rows().lane_rows(0);
    const position_t first = cache.rows().lane_layout_rows();
    // Rows a refresh shifted along with the layout need no copy.
    const position_t window_begin = cache.rows().lane_window_begin();
    const position_t window_end = cache.rows().lane_window_end();
    const bool window = window_begin < window_end && window_begin >= first;
    const time_value* const rows = cache.rows().row(0);
    const position_t jobs = cache.inst().jobs();
    job_t* const lane_jobs = cache.rows().lane_jobs();
    const auto copy = [&](position_t begin, position_t end) {
        if (begin >= end) return;
        place_times_into_lanes(seq, times, m, jobs, begin, end, lane_times, lane_stride, lane_jobs);
        copy_rows_into_lanes(rows, m, begin, end, lane_rows, lane_stride);
    };
    if (window) {
        copy(first, std::min(window_begin, length));
        copy(std::max(first, window_end), length);
    } else {
        copy(first, length);
    }
    cache.rows().note_lanes_written(length);
    for (position_t k = 0; k < m; ++k) lane_rows[k * lane_stride] = 0;
    // The sums are copied every time: their padding depends on length.
    const flowtime_t* const sums = &cache.rows().prefix_sum(0);
    flowtime_t* const lane_sums = cache.rows().lane_sums();
    for (position_t r = 0; r <= length; ++r) lane_sums[r] = sums[r];
    const flowtime_t last = sums[length];
    for (position_t r = length + 1; r <= length + departure_rows::LANE_PADDING; ++r) lane_sums[r] = last;
}

void build_departure_prefix(departure_cache& cache, const job_t* seq, position_t k) {
    refresh_departure_prefix(cache, seq, 0, k < 1 ? 1 : k);
}

}  // namespace fsb

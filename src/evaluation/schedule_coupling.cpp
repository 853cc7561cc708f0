#include "evaluation/schedule_coupling.hpp"

#include <cstddef>
#include <utility>

#include "evaluation/departure_recurrence.hpp"

namespace fsb::coupling {

reference_rows::reference_rows(departure_cache& cache)
    : rows(cache.rows().row(0)),
      sums(&cache.rows().prefix_sum(0)),
      times(cache.inst().times(0)),
      m(cache.inst().machines()) {}

namespace {

inline const time_value* row_of(const reference_rows& ref, position_t r) {
    return ref.rows + std::ptrdiff_t{r} * ref.m;
}
inline const proc_time_t* times_of(const reference_rows& ref, job_t j) { return ref.times + std::ptrdiff_t{j} * ref.m; }

// The candidate row of position 0's predecessor: behind a row of zeros the
// later-job rule gives exactly the first-job rule, since no time is negative.
inline void start_row(const reference_rows& ref, position_t position, time_value* __restrict__ row) {
    const position_t m = ref.m;
    if (position > 0) {
        const time_value* before = row_of(ref, position - 1);
        for (position_t k = 0; k < m; ++k) row[k] = before[k];
    } else {
        for (position_t k = 0; k < m; ++k) row[k] = 0;
    }
}

// Advances row in place to the row of job j behind it.
inline void advance(const reference_rows& ref, time_value* row, job_t j) {
    next_departure_row(row, times_of(ref, j), ref.m, row);
}

// Advances row in place to the row of job j and returns the smallest and
// largest difference to the reference row target. row is the candidate's
// own scratch row: nothing else it reads lives there.
inline void advance_and_compare(const proc_time_t* p, position_t m, time_value* __restrict__ row,
                                const time_value* target, time_value& lo, time_value& hi) {
    time_value t = row[0] + p[0];
    if (t < row[1]) t = row[1];
    row[0] = t;
    lo = hi = t - target[0];
#pragma GCC unroll 4
    for (position_t k = 1; k < m - 1; ++k) {
        t += p[k];
        if (t < row[k + 1]) t = row[k + 1];
        row[k] = t;
        const time_value d = t - target[k];
        if (d < lo) lo = d;
        if (d > hi) hi = d;
    }
    t += p[m - 1];
    row[m - 1] = t;
    const time_value d = t - target[m - 1];
    if (d < lo) lo = d;
    if (d > hi) hi = d;
}

// The candidate rows of jobs seq[from..to-1], whose reference rows are
// from..to-1, behind row: adds their last-machine departures to sum and
// leaves the candidate's last of these rows in row. The rows after them are
// known to add at least floor_after + lo * units_after, where lo is the
// smallest difference of the last row to its reference; once sum can no
// longer end below bound, gives up and returns false.
inline bool run_shared_rows(const reference_rows& ref, time_value* __restrict__ row, const job_t* seq, position_t from,
                            position_t to, flowtime_t& sum, flowtime_t bound, std::int64_t floor_after,
                            position_t units_after) {
    const position_t m = ref.m;
    const flowtime_t* const sums = ref.sums;
    const proc_time_t* const times = ref.times;
    const flowtime_t reference_to = sums[to];
    // The sum stays in a register: the row stores could alias the caller's.
    flowtime_t running = sum;
    const time_value* target = row_of(ref, from);
    for (position_t r = from; r < to; ++r, target += m) {
        time_value lo, hi;
        advance_and_compare(times + std::ptrdiff_t{seq[r]} * m, m, row, target, lo, hi);
        running += row[m - 1];
        const flowtime_t reference_rest = reference_to - sums[r + 1];
        const position_t rest = to - 1 - r;
        if (lo == hi) {
            running += reference_rest + lo * rest;
            if (rest > 0) {
                const time_value* last = row_of(ref, to - 1);
                for (position_t k = 0; k < m; ++k) row[k] = last[k] + lo;
            }
            sum = running;
            return true;
        }
        if (static_cast<std::int64_t>(running) + reference_rest + static_cast<std::int64_t>(lo) * (rest + units_after) +
                floor_after >=
            bound)
            return false;
    }
    sum = running;
    return true;
}

// The rows from..length-1, the last ones of the candidate: its total
// flowtime when below bound, and otherwise a value not below bound.
inline flowtime_t finish_shared_rows(const reference_rows& ref, time_value* row, const job_t* seq, position_t from,
                                     position_t length, flowtime_t sum, flowtime_t bound) {
    return run_shared_rows(ref, row, seq, from, length, sum, bound, 0, 0) ? sum : bound;
}

}  // namespace

coupled_insertions::coupled_insertions(departure_cache& cache, const job_t* partial, position_t length,
                                       const job_t* block, position_t count)
    : ref_(cache),
      row_(cache.scratch().rolling_row()),
      partial_(partial),
      length_(length),
      block_(block),
      count_(count) {}

// The block's rows differ from everything in the reference; the partial's
// jobs behind it are the reference's own rows position..length-1.
flowtime_t coupled_insertions::flowtime(position_t position, flowtime_t bound) const {
    const reference_rows ref = ref_;
    time_value* const row = row_;
    const job_t* const block = block_;
    const position_t count = count_;
    const position_t last = ref.m - 1;
    start_row(ref, position, row);
    flowtime_t sum = ref.sums[position];
    for (position_t i = 0; i < count; ++i) {
        advance(ref, row, block[i]);
        sum += row[last];
    }
    return finish_shared_rows(ref, row, partial_, position, length_, sum, bound);
}

flowtime_t coupled_insertions::flowtime_from(position_t r, const std::int32_t* known_row, std::ptrdiff_t stride,
                                             flowtime_t sum, flowtime_t bound) const {
    for (position_t k = 0; k < ref_.m; ++k) row_[k] = known_row[k * stride];
    return finish_shared_rows(ref_, row_, partial_, r + 1, length_, sum, bound);
}

coupled_exchanges::coupled_exchanges(departure_cache& cache, const job_t* base, position_t length)
    : ref_(cache),
      row_(cache.scratch().rolling_row()),
      floor_row_(cache.scratch().floor_row()),
      base_(base),
      length_(length) {}

// Between the two exchanged positions and behind the later one the trial
// processes the reference's own jobs at their own rows, so it couples
// piecewise: first between the two, then behind the second.
flowtime_t coupled_exchanges::flowtime(position_t a, position_t b, flowtime_t bound) const {
    if (b < a) std::swap(a, b);
    const reference_rows ref = ref_;
    time_value* const row = row_;
    start_row(ref, a, row);
    advance(ref, row, base_[b]);
    return flowtime_behind(a, b, a, ref.sums[a] + row[ref.m - 1], bound);
}

flowtime_t coupled_exchanges::flowtime_from(position_t a, position_t b, position_t r, const std::int32_t* known_row,
                                            std::ptrdiff_t stride, flowtime_t sum, flowtime_t bound) const {
    if (b < a) std::swap(a, b);
    for (position_t k = 0; k < ref_.m; ++k) row_[k] = known_row[k * stride];
    return flowtime_behind(a, b, r, sum, bound);
}

// The candidate's rows behind row r (a <= r), which the rolling row holds,
// sum being the sum of its rows up to r.
flowtime_t coupled_exchanges::flowtime_behind(position_t a, position_t b, position_t r, flowtime_t sum,
                                              flowtime_t bound) const {
    const reference_rows ref = ref_;
    time_value* const row = row_;
    const job_t* const base = base_;
    const position_t length = length_;
    const position_t m = ref.m;
    if (r >= b) return finish_shared_rows(ref, row, base, r + 1, length, sum, bound);
    if (b > r + 1) {
        // A floor for the rows from b on while the rows between still
        // differ: with lo the smallest difference so far, the candidate's
        // row b - 1 is at least reference row b - 1 plus lo, so its rows
        // from b on are at least those behind z plus lo, z being the job
        // base[a] behind reference row b - 1. The rows behind z are computed
        // for a few rows (or until they couple) and bounded from below by
        // the reference plus their smallest difference after that.
        time_value* const z = floor_row_;
        const time_value* before_b = row_of(ref, b - 1);
        for (position_t k = 0; k < m; ++k) z[k] = before_b[k];
        advance(ref, z, base[a]);
        std::int64_t floor_after = z[m - 1];
        const position_t tail = length - 1 - b;
        {
            const time_value* at_b = row_of(ref, b);
            time_value lo = z[0] - at_b[0];
            for (position_t k = 1; k < m; ++k)
                if (z[k] - at_b[k] < lo) lo = z[k] - at_b[k];
            position_t q = b + 1;
            const position_t ahead = q + TAIL_ROWS_AHEAD < length ? q + TAIL_ROWS_AHEAD : length;
            bool coupled = false;
            for (; q < ahead && !coupled; ++q) {
                time_value hi;
                advance_and_compare(times_of(ref, base[q]), m, z, row_of(ref, q), lo, hi);
                floor_after += z[m - 1];
                coupled = lo == hi;
            }
            // Rows q..length-1 behind z: at least the reference's plus lo,
            // exactly that once coupled.
            floor_after += ref.sums[length] - ref.sums[q] + static_cast<std::int64_t>(lo) * (length - q);
        }
        if (!run_shared_rows(ref, row, base, r + 1, b, sum, bound, floor_after, 1 + tail)) return bound;
    }
    advance(ref, row, base[a]);
    sum += row[m - 1];
    return finish_shared_rows(ref, row, base, b + 1, length, sum, bound);
}

}  // namespace fsb::coupling

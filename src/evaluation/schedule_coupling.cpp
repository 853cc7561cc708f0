#include "evaluation/schedule_coupling.hpp"

#include <cstddef>

#include "evaluation/departure_recurrence.hpp"

namespace fsb::coupling {

namespace {

// The reference rows, their prefix sums and the instance's times, read out
// of the cache once per candidate: a store into a candidate row could alias
// the cache's own fields, which would have every row reload them.
struct reference_schedule {
    const time_value* rows;
    const flowtime_t* sums;
    const proc_time_t* times;
    position_t m;

    const time_value* row(position_t r) const { return rows + std::ptrdiff_t{r} * m; }
    const proc_time_t* times_of(job_t j) const { return times + std::ptrdiff_t{j} * m; }
};

reference_schedule reference_of(departure_cache& cache) {
    return {cache.row(0), &cache.prefix_sum(0), cache.inst().times(0), cache.inst().machines()};
}

// The candidate row of position 0's predecessor: behind a row of zeros the
// later-job rule gives exactly the first-job rule, since no time is negative.
inline void start_row(const reference_schedule ref, position_t position, time_value* row) {
    const position_t m = ref.m;
    if (position > 0) {
        const time_value* before = ref.row(position - 1);
        for (position_t k = 0; k < m; ++k) row[k] = before[k];
    } else {
        for (position_t k = 0; k < m; ++k) row[k] = 0;
    }
}

// Advances row in place to the row of job j behind it.
inline void advance(const reference_schedule ref, time_value* row, job_t j) {
    next_departure_row(row, ref.times_of(j), ref.m, row);
}

// Advances row in place to the row of job j and returns the smallest and
// largest difference to the reference row target.
inline void advance_and_compare(const proc_time_t* p, position_t m, time_value* row, const time_value* target,
                                time_value& lo, time_value& hi) {
    time_value t = row[0] + p[0];
    if (t < row[1]) t = row[1];
    row[0] = t;
    lo = hi = t - target[0];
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
inline bool run_shared_rows(const reference_schedule ref, time_value* row, const job_t* seq, position_t from,
                            position_t to, flowtime_t& sum, flowtime_t bound, std::int64_t floor_after,
                            position_t units_after) {
    const position_t m = ref.m;
    const flowtime_t reference_to = ref.sums[to];
    for (position_t r = from; r < to; ++r) {
        time_value lo, hi;
        advance_and_compare(ref.times_of(seq[r]), m, row, ref.row(r), lo, hi);
        sum += row[m - 1];
        const flowtime_t reference_rest = reference_to - ref.sums[r + 1];
        const position_t rest = to - 1 - r;
        if (lo == hi) {
            sum += reference_rest + lo * rest;
            if (rest > 0) {
                const time_value* last = ref.row(to - 1);
                for (position_t k = 0; k < m; ++k) row[k] = last[k] + lo;
            }
            return true;
        }
        if (static_cast<std::int64_t>(sum) + reference_rest + static_cast<std::int64_t>(lo) * (rest + units_after) +
                floor_after >=
            bound)
            return false;
    }
    return true;
}

// The rows from..length-1, the last ones of the candidate: its total
// flowtime when below bound, and otherwise a value not below bound.
inline flowtime_t finish_shared_rows(const reference_schedule ref, time_value* row, const job_t* seq,
                                     position_t from, position_t length, flowtime_t sum, flowtime_t bound) {
    return run_shared_rows(ref, row, seq, from, length, sum, bound, 0, 0) ? sum : bound;
}

}  // namespace

// The block's rows differ from everything in the reference; the partial's
// jobs behind it are the reference's own rows position..length-1.
flowtime_t coupled_insertion_flowtime(departure_cache& cache, const job_t* partial, position_t length,
                                      const job_t* block, position_t count, position_t position, flowtime_t bound) {
    const reference_schedule ref = reference_of(cache);
    const position_t last = ref.m - 1;
    time_value* row = cache.rolling_row();
    start_row(ref, position, row);
    flowtime_t sum = ref.sums[position];
    for (position_t i = 0; i < count; ++i) {
        advance(ref, row, block[i]);
        sum += row[last];
    }
    return finish_shared_rows(ref, row, partial, position, length, sum, bound);
}

// Between the two exchanged positions and behind the later one the trial
// processes the reference's own jobs at their own rows, so it couples
// piecewise: first between the two, then behind the second.
flowtime_t coupled_exchange_flowtime(departure_cache& cache, const job_t* base, position_t length, position_t a,
                                     position_t b, flowtime_t bound) {
    if (b < a) {
        const position_t t = a;
        a = b;
        b = t;
    }
    const reference_schedule ref = reference_of(cache);
    const position_t m = ref.m;
    time_value* row = cache.rolling_row();
    start_row(ref, a, row);
    flowtime_t sum = ref.sums[a];
    advance(ref, row, base[b]);
    sum += row[m - 1];
    if (b > a + 1) {
        // A floor for the rows from b on while the rows between still
        // differ: with lo the smallest difference so far, the candidate's
        // row b - 1 is at least reference row b - 1 plus lo, so its rows
        // from b on are at least those behind z plus lo, z being the job
        // base[a] behind reference row b - 1. The rows behind z are computed
        // for a few rows (or until they couple) and bounded from below by
        // the reference plus their smallest difference after that.
        time_value* z = cache.floor_row();
        const time_value* before_b = ref.row(b - 1);
        for (position_t k = 0; k < m; ++k) z[k] = before_b[k];
        advance(ref, z, base[a]);
        std::int64_t floor_after = z[m - 1];
        const position_t tail = length - 1 - b;
        {
            const time_value* at_b = ref.row(b);
            time_value lo = z[0] - at_b[0];
            for (position_t k = 1; k < m; ++k)
                if (z[k] - at_b[k] < lo) lo = z[k] - at_b[k];
            position_t r = b + 1;
            const position_t ahead = r + TAIL_ROWS_AHEAD < length ? r + TAIL_ROWS_AHEAD : length;
            bool coupled = false;
            for (; r < ahead && !coupled; ++r) {
                time_value hi;
                advance_and_compare(ref.times_of(base[r]), m, z, ref.row(r), lo, hi);
                floor_after += z[m - 1];
                coupled = lo == hi;
            }
            // Rows r..length-1 behind z: at least the reference's plus lo,
            // exactly that once coupled.
            floor_after += ref.sums[length] - ref.sums[r] + static_cast<std::int64_t>(lo) * (length - r);
        }
        if (!run_shared_rows(ref, row, base, a + 1, b, sum, bound, floor_after, 1 + tail)) return bound;
    }
    advance(ref, row, base[a]);
    sum += row[m - 1];
    return finish_shared_rows(ref, row, base, b + 1, length, sum, bound);
}

}  // namespace fsb::coupling

#include "evaluation/schedule_coupling.hpp"

#include "evaluation/departure_recurrence.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "instances/current_instance.hpp"

namespace fsb::coupling {

namespace {


// The candidate row of position 0's predecessor: behind a row of zeros the
// later-job rule gives exactly the first-job rule, since no time is negative.
inline void start_row(int position, time_value* row) {
    const int m = machine_count;
    if (position > 0) {
        for (int k = 0; k < m; ++k) row[k] = departure_prefix[position - 1][k];
    } else {
        for (int k = 0; k < m; ++k) row[k] = 0;
    }
}

// Advances row in place to the row of job j behind it.
inline void advance(time_value* row, job_t j) {
    const int m = machine_count;
    next_departure_row(row, &proc_time[j * m], m, row);
}

// Advances row in place to the row of job j and returns the smallest and
// largest difference to the reference row ref.
inline void advance_and_compare(time_value* row, job_t j, const time_value* ref, time_value& lo, time_value& hi) {
    const int m = machine_count;
    const proc_time_t* p = &proc_time[j * m];
    time_value t = row[0] + p[0];
    if (t < row[1]) t = row[1];
    row[0] = t;
    lo = hi = t - ref[0];
    for (int k = 1; k < m - 1; ++k) {
        t += p[k];
        if (t < row[k + 1]) t = row[k + 1];
        row[k] = t;
        const time_value d = t - ref[k];
        if (d < lo) lo = d;
        if (d > hi) hi = d;
    }
    t += p[m - 1];
    row[m - 1] = t;
    const time_value d = t - ref[m - 1];
    if (d < lo) lo = d;
    if (d > hi) hi = d;
}

// The candidate rows of jobs seq[from..to-1], whose reference rows are
// from..to-1, behind row: adds their last-machine departures to sum and
// leaves the candidate's last of these rows in row. The rows after them are
// known to add at least floor_after + lo * units_after, where lo is the
// smallest difference of the last row to its reference; once sum can no
// longer end below bound, gives up and returns false.
inline bool run_shared_rows(time_value* row, const job_t* seq, int from, int to, flowtime_t& sum, flowtime_t bound,
                     std::int64_t floor_after, int units_after) {
    const int m = machine_count;
    const flowtime_t reference_to = departure_prefix_flowtime[to];
    for (int r = from; r < to; ++r) {
        time_value lo, hi;
        advance_and_compare(row, seq[r], departure_prefix[r], lo, hi);
        sum += row[m - 1];
        const flowtime_t reference_rest = reference_to - departure_prefix_flowtime[r + 1];
        const int rest = to - 1 - r;
        if (lo == hi) {
            sum += reference_rest + lo * rest;
            if (rest > 0)
                for (int k = 0; k < m; ++k) row[k] = departure_prefix[to - 1][k] + lo;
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
inline flowtime_t finish_shared_rows(time_value* row, const job_t* seq, int from, int length, flowtime_t sum,
                              flowtime_t bound) {
    return run_shared_rows(row, seq, from, length, sum, bound, 0, 0) ? sum : bound;
}

}  // namespace

// How many rows behind z the exchange floor computes: more rows tighten it,
// but each costs as much as a row it might save (two measured best).
constexpr int TAIL_ROWS_AHEAD = 2;

// The block's rows differ from everything in the reference; the partial's
// jobs behind it are the reference's own rows position..length-1.
flowtime_t insertion_flowtime(const job_t* partial, int length, const job_t* block, int count, int position,
                              flowtime_t bound) {
    const int last = machine_count - 1;
    time_value row[MAX_MACHINES];
    start_row(position, row);
    flowtime_t sum = departure_prefix_flowtime[position];
    for (int i = 0; i < count; ++i) {
        advance(row, block[i]);
        sum += row[last];
    }
    return finish_shared_rows(row, partial, position, length, sum, bound);
}

// Between the two exchanged positions and behind the later one the trial
// processes the reference's own jobs at their own rows, so it couples
// piecewise: first between the two, then behind the second.
flowtime_t exchange_flowtime(const job_t* base, int length, int a, int b, flowtime_t bound) {
    if (b < a) {
        const int t = a;
        a = b;
        b = t;
    }
    const int m = machine_count;
    time_value row[MAX_MACHINES];
    start_row(a, row);
    flowtime_t sum = departure_prefix_flowtime[a];
    advance(row, base[b]);
    sum += row[m - 1];
    if (b > a + 1) {
        // A floor for the rows from b on while the rows between still
        // differ: with lo the smallest difference so far, the candidate's
        // row b - 1 is at least reference row b - 1 plus lo, so its rows
        // from b on are at least those behind z plus lo, z being the job
        // base[a] behind reference row b - 1. The rows behind z are computed
        // for a few rows (or until they couple) and bounded from below by
        // the reference plus their smallest difference after that.
        time_value z[MAX_MACHINES];
        for (int k = 0; k < m; ++k) z[k] = departure_prefix[b - 1][k];
        advance(z, base[a]);
        std::int64_t floor_after = z[m - 1];
        const int tail = length - 1 - b;
        {
            time_value lo = z[0] - departure_prefix[b][0];
            for (int k = 1; k < m; ++k)
                if (z[k] - departure_prefix[b][k] < lo) lo = z[k] - departure_prefix[b][k];
            int r = b + 1;
            const int ahead = r + TAIL_ROWS_AHEAD < length ? r + TAIL_ROWS_AHEAD : length;
            bool coupled = false;
            for (; r < ahead && !coupled; ++r) {
                time_value hi;
                advance_and_compare(z, base[r], departure_prefix[r], lo, hi);
                floor_after += z[m - 1];
                coupled = lo == hi;
            }
            // Rows r..length-1 behind z: at least the reference's plus lo,
            // exactly that once coupled.
            floor_after += departure_prefix_flowtime[length] - departure_prefix_flowtime[r] +
                           static_cast<std::int64_t>(lo) * (length - r);
        }
        if (!run_shared_rows(row, base, a + 1, b, sum, bound, floor_after, 1 + tail)) return bound;
    }
    advance(row, base[a]);
    sum += row[m - 1];
    return finish_shared_rows(row, base, b + 1, length, sum, bound);
}

}  // namespace fsb::coupling

#include "evaluation/schedule_coupling.hpp"

#include "evaluation/departure_recurrence.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "instances/current_instance.hpp"

namespace fsb::coupling {

namespace {


// The candidate row of position 0's predecessor: behind a row of zeros the
// later-job rule gives exactly the first-job rule, since no time is negative.
void start_row(int position, time_value* row) {
    const int m = machine_count;
    if (position > 0) {
        for (int k = 0; k < m; ++k) row[k] = departure_prefix[position - 1][k];
    } else {
        for (int k = 0; k < m; ++k) row[k] = 0;
    }
}

// Advances row in place to the row of job j behind it.
void advance(time_value* row, job_t j) {
    const int m = machine_count;
    next_departure_row(row, &proc_time[j * m], m, row);
}

// Advances row in place to the row of job j and returns the smallest and
// largest difference to the reference row ref.
void advance_and_compare(time_value* row, job_t j, const time_value* ref, time_value& lo, time_value& hi) {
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
// leaves the candidate's last of these rows in row.
void run_shared_rows(time_value* row, const job_t* seq, int from, int to, flowtime_t& sum) {
    const int m = machine_count;
    for (int r = from; r < to; ++r) {
        time_value lo, hi;
        advance_and_compare(row, seq[r], departure_prefix[r], lo, hi);
        sum += row[m - 1];
        if (lo == hi) {
            sum += departure_prefix_flowtime[to] - departure_prefix_flowtime[r + 1] + lo * (to - 1 - r);
            for (int k = 0; k < m; ++k) row[k] = departure_prefix[to - 1][k] + lo;
            return;
        }
    }
}

// As run_shared_rows, for the rows up to the end of the candidate
// (to = length): returns the candidate's total flowtime when it is below
// bound, and otherwise a value not below bound.
flowtime_t finish_shared_rows(time_value* row, const job_t* seq, int from, int length, flowtime_t sum,
                                     flowtime_t bound) {
    const int m = machine_count;
    const flowtime_t reference_total = departure_prefix_flowtime[length];
    for (int r = from; r < length; ++r) {
        time_value lo, hi;
        advance_and_compare(row, seq[r], departure_prefix[r], lo, hi);
        sum += row[m - 1];
        const flowtime_t reference_rest = reference_total - departure_prefix_flowtime[r + 1];
        const int rest = length - 1 - r;
        if (lo == hi) return sum + reference_rest + lo * rest;
        if (static_cast<std::int64_t>(sum) + reference_rest + static_cast<std::int64_t>(lo) * rest >= bound)
            return bound;
    }
    return sum;
}

}  // namespace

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
    const int last = machine_count - 1;
    time_value row[MAX_MACHINES];
    start_row(a, row);
    flowtime_t sum = departure_prefix_flowtime[a];
    advance(row, base[b]);
    sum += row[last];
    run_shared_rows(row, base, a + 1, b, sum);
    advance(row, base[a]);
    sum += row[last];
    return finish_shared_rows(row, base, b + 1, length, sum, bound);
}

// The jobs the moved job passes over keep their reference rows' jobs (one
// row later or earlier than in the reference), and behind both positions
// the trial is the reference again; it couples piecewise like an exchange.
flowtime_t move_flowtime(const job_t* seq, int length, int from, int to, flowtime_t bound) {
    const int last = machine_count - 1;
    time_value row[MAX_MACHINES];
    if (to < from) {
        start_row(to, row);
        flowtime_t sum = departure_prefix_flowtime[to];
        advance(row, seq[from]);
        sum += row[last];
        run_shared_rows(row, seq, to, from, sum);
        return finish_shared_rows(row, seq, from + 1, length, sum, bound);
    }
    start_row(from, row);
    flowtime_t sum = departure_prefix_flowtime[from];
    run_shared_rows(row, seq, from + 1, to + 1, sum);
    advance(row, seq[from]);
    sum += row[last];
    return finish_shared_rows(row, seq, to + 1, length, sum, bound);
}

}  // namespace fsb::coupling

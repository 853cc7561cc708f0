#include "evaluation/flowtime_evaluation.hpp"

#include "evaluation/departure_recurrence.hpp"
#include "evaluation/evaluation_form.hpp"
#include "instances/current_instance.hpp"

namespace fsb {

thread_local constinit departure_matrix departure_prefix = {};
thread_local constinit flowtime_t departure_prefix_flowtime[MAX_JOBS + 1] = {};
thread_local constinit std::int32_t prefix_lane_times[MAX_MACHINES][MAX_JOBS + PREFIX_LANE_PADDING] = {};
thread_local constinit time_value prefix_lane_rows[MAX_MACHINES][MAX_JOBS + 1 + PREFIX_LANE_PADDING] = {};
thread_local constinit flowtime_t prefix_lane_sums[MAX_JOBS + 1 + PREFIX_LANE_PADDING] = {};

namespace {

// Rows 0..lane_layout_rows-1 of the lane layout match departure_prefix:
// every write of the prefix lowers it to its first rewritten row.
thread_local constinit std::int32_t lane_layout_rows = 0;

}  // namespace

namespace {

// Rows from..length-1 of d behind row from-1 (or from scratch when from is 0).
void fill_rows(const job_t* seq, int from, int length, departure_matrix& d) {
    const int m = machine_count;
    int i = from;
    if (i == 0 && length > 0) {
        first_departure_row(&proc_time[seq[0] * m], m, d[0]);
        i = 1;
    }
    for (; i < length; ++i) next_departure_row(d[i - 1], &proc_time[seq[i] * m], m, d[i]);
}

flowtime_t last_machine_sum(const departure_matrix& d, int length) {
    const int last = machine_count - 1;
    flowtime_t sum = 0;
    for (int i = 0; i < length; ++i) sum += d[i][last];
    return sum;
}

// Plain forms: every evaluation fills its own full matrix and sums it.

flowtime_t plain_total_flowtime(const job_t* seq) {
    departure_matrix d;
    fill_rows(seq, 0, job_count, d);
    return last_machine_sum(d, job_count);
}

flowtime_t plain_flowtime_from_position(const job_t* seq, int length, int position) {
    departure_matrix d;
    const int m = machine_count;
    const int copied = position < length ? position : length;
    for (int i = 0; i < copied; ++i)
        for (int k = 0; k < m; ++k) d[i][k] = departure_prefix[i][k];
    fill_rows(seq, copied, length, d);
    return last_machine_sum(d, length);
}

// Fast forms: a row depends only on the row above, so one row advanced in
// place suffices (next_departure_row reads prev[k + 1] before it writes
// row[k + 1]), and the prefix's share of the sum is a stored prefix sum.

flowtime_t rolling_flowtime(const job_t* seq, int from, int length, time_value* row, flowtime_t sum) {
    const int m = machine_count;
    for (int i = from; i < length; ++i) {
        next_departure_row(row, &proc_time[seq[i] * m], m, row);
        sum += row[m - 1];
    }
    return sum;
}

flowtime_t fast_total_flowtime(const job_t* seq) {
    if (job_count <= 0) return 0;
    const int m = machine_count;
    time_value row[MAX_MACHINES];
    first_departure_row(&proc_time[seq[0] * m], m, row);
    return rolling_flowtime(seq, 1, job_count, row, row[m - 1]);
}

flowtime_t fast_flowtime_from_position(const job_t* seq, int length, int position) {
    if (position == 0) {
        if (length <= 0) return 0;
        const int m = machine_count;
        time_value row[MAX_MACHINES];
        first_departure_row(&proc_time[seq[0] * m], m, row);
        return rolling_flowtime(seq, 1, length, row, row[m - 1]);
    }
    if (position >= length) return departure_prefix_flowtime[length];
    time_value row[MAX_MACHINES];
    for (int k = 0; k < machine_count; ++k) row[k] = departure_prefix[position - 1][k];
    return rolling_flowtime(seq, position, length, row, departure_prefix_flowtime[position]);
}

}  // namespace

flowtime_t total_flowtime(const job_t* seq) {
    return plain_evaluation() ? plain_total_flowtime(seq) : fast_total_flowtime(seq);
}

flowtime_t flowtime_from_position(const job_t* seq, std::uint16_t length, std::uint16_t position) {
    return plain_evaluation() ? plain_flowtime_from_position(seq, length, position)
                              : fast_flowtime_from_position(seq, length, position);
}

void refresh_departure_prefix(const job_t* seq, std::int32_t from, std::int32_t length) {
    fill_rows(seq, from, length, departure_prefix);
    const int last = machine_count - 1;
    const int first = from < 1 ? 1 : from;
    if (first == 1) departure_prefix_flowtime[0] = 0;
    for (int i = first; i <= length; ++i)
        departure_prefix_flowtime[i] = departure_prefix_flowtime[i - 1] + departure_prefix[i - 1][last];
    const int rewritten = from < 1 ? 0 : from;
    if (rewritten < lane_layout_rows) lane_layout_rows = rewritten;
}

void prepare_prefix_lanes(const job_t* seq, std::int32_t length) {
    const int m = machine_count;
    for (int r = lane_layout_rows; r < length; ++r) {
        const proc_time_t* p = &proc_time[seq[r] * m];
        for (int k = 0; k < m; ++k) {
            prefix_lane_times[k][r] = p[k];
            prefix_lane_rows[k][r + 1] = departure_prefix[r][k];
        }
    }
    if (length > lane_layout_rows) lane_layout_rows = length;
    for (int k = 0; k < m; ++k) prefix_lane_rows[k][0] = 0;
    // The sums are copied every time: their padding depends on length.
    for (int r = 0; r <= length; ++r) prefix_lane_sums[r] = departure_prefix_flowtime[r];
    for (int r = length + 1; r <= length + PREFIX_LANE_PADDING; ++r) prefix_lane_sums[r] = departure_prefix_flowtime[length];
}

void build_departure_prefix(const job_t* seq, std::int32_t k) {
    refresh_departure_prefix(seq, 0, k < 1 ? 1 : k);
}

}  // namespace fsb

#include "evaluation/flowtime_evaluation.hpp"

#include "evaluation/departure_recurrence.hpp"
#include "instances/current_instance.hpp"

namespace fsb {

thread_local constinit departure_matrix departure_prefix = {};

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

}  // namespace

flowtime_t total_flowtime(const job_t* seq) {
    departure_matrix d;
    fill_rows(seq, 0, job_count, d);
    return last_machine_sum(d, job_count);
}

void build_departure_prefix(const job_t* seq, std::int32_t k) {
    fill_rows(seq, 0, k < 1 ? 1 : k, departure_prefix);
}

flowtime_t flowtime_from_position(const job_t* seq, std::uint16_t length, std::uint16_t position) {
    departure_matrix d;
    const int m = machine_count;
    const int copied = position < length ? position : length;
    for (int i = 0; i < copied; ++i)
        for (int k = 0; k < m; ++k) d[i][k] = departure_prefix[i][k];
    fill_rows(seq, copied, length, d);
    return last_machine_sum(d, length);
}

}  // namespace fsb

#pragma once
// The blocking departure-time recurrence, one row at a time. A job that has
// finished on machine k stays there until its predecessor has left machine
// k + 1, so every machine but the last takes a max with the row above. A
// single machine is the first and the last at once: a job starts there when
// its predecessor leaves and leaves as soon as it is done.

#include "types.hpp"

namespace fsb {

// Row of the first job: running sums, nothing blocks it.
inline void first_departure_row(const proc_time_t* p, int m, time_value* row) {
    time_value t = p[0];
    row[0] = t;
    for (int k = 1; k < m; ++k) {
        t += p[k];
        row[k] = t;
    }
}

// Row of a later job behind the row prev. The last machine takes no max:
// the job leaves the shop as soon as it is done.
inline void next_departure_row(const time_value* prev, const proc_time_t* p, int m, time_value* row) {
    time_value t = prev[0] + p[0];
    if (m == 1) {
        row[0] = t;
        return;
    }
    if (t < prev[1]) t = prev[1];
    row[0] = t;
#pragma GCC unroll 4
    for (int k = 1; k < m - 1; ++k) {
        t += p[k];
        if (t < prev[k + 1]) t = prev[k + 1];
        row[k] = t;
    }
    row[m - 1] = t + p[m - 1];
}

}  // namespace fsb

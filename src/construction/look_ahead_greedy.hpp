#pragma once
// The one-job look-ahead skeleton shared by the weighted and the randomized
// greedy: a first job, then each position filled with the unscheduled job of
// smallest index value, candidates scanned by increasing job number.

#include <cstdint>

#include "evaluation/departure_recurrence.hpp"
#include "instances/current_instance.hpp"
#include "types.hpp"

namespace fsb {

// The idle time of each machine before the candidate starts on it plus the
// time the candidate blocks it afterwards, summed in machine order: for
// machine k, departure(k) - p(k) - previous(k).
inline double idle_blocking_sum(const time_value* previous, const proc_time_t* times,
                                const time_value* departures, std::int32_t machines) {
    double sum = 0.0;
    for (std::int32_t k = 0; k < machines; ++k) sum += departures[k] - times[k] - previous[k];
    return sum;
}

// Places ordering[start] at position 0, then for q = 1..job_count-1 calls
// begin_position(q) once and score(j, previous_row, candidate_row) for every
// unscheduled job j in increasing order, placing the first job with the
// strictly smallest score. Writes out[0..job_count-1]; returns its flowtime.
template <class position_setup, class candidate_score>
flowtime_t look_ahead_greedy(const job_t* ordering, job_t* out, std::int32_t start,
                             position_setup begin_position, candidate_score score) {
    const std::int32_t n = job_count;
    const std::int32_t m = machine_count;
    bool scheduled[MAX_JOBS];
    for (std::int32_t j = 0; j < n; ++j) scheduled[j] = false;
    // Only the row of the last placed job is needed to score the next one.
    time_value previous[MAX_MACHINES];
    time_value candidate[MAX_MACHINES];

    const job_t first = ordering[start];
    out[0] = first;
    scheduled[first] = true;
    first_departure_row(&proc_time[first * m], m, previous);
    flowtime_t flowtime = previous[m - 1];

    for (std::int32_t q = 1; q < n; ++q) {
        begin_position(q);
        double best = NO_VALUE_DOUBLE;
        // The first candidate stands in until one scores below best, so a
        // score that never compares below it (NaN, or huge) cannot leave
        // the position empty or repeat an earlier job.
        std::int32_t chosen = -1;
        for (std::int32_t j = 0; j < n; ++j) {
            if (scheduled[j]) continue;
            next_departure_row(previous, &proc_time[j * m], m, candidate);
            const double value = score(static_cast<job_t>(j), previous, candidate);
            if (value < best) {
                best = value;
                chosen = j;
            } else if (chosen < 0) {
                chosen = j;
            }
        }
        out[q] = static_cast<job_t>(chosen);
        scheduled[chosen] = true;
        next_departure_row(previous, &proc_time[chosen * m], m, candidate);
        for (std::int32_t k = 0; k < m; ++k) previous[k] = candidate[k];
        flowtime += previous[m - 1];
    }
    return flowtime;
}

}  // namespace fsb

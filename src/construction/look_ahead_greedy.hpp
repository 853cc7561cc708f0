#pragma once
// The one-job look-ahead skeleton shared by the weighted and the randomized
// greedy: a first job, then each position filled with the unscheduled job of
// smallest index value, candidates scanned by increasing job number.

#include <cstddef>
#include <cstdint>

#include "construction/construction_workspace.hpp"
#include "evaluation/departure_recurrence.hpp"
#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb {

// The idle time of each machine before the candidate starts on it plus the
// time the candidate blocks it afterwards, summed in machine order: for
// machine k, departure(k) - p(k) - previous(k). Every term and partial sum
// is an integer far below 2^53, so the sum in double is exact and equals the
// integer sum, converted once (which the compiler can vectorize).
inline double idle_blocking_sum(const time_value* previous, const proc_time_t* times, const time_value* departures,
                                position_t machines) {
    std::int64_t sum = 0;
    for (position_t k = 0; k < machines; ++k) sum += departures[k] - times[k] - previous[k];
    return static_cast<double>(sum);
}

// The choice of one greedy position among candidates offered in scan order:
// the one of strictly smallest score, the first met among equal ones. The
// first candidate stands in until one scores below NO_VALUE_DOUBLE, so a
// score that never compares below it (NaN, or huge) cannot leave the
// position empty or repeat an earlier job.
class lowest_score_choice {
public:
    void offer(position_t candidate, double score) {
        if (score < best_) {
            best_ = score;
            chosen_ = candidate;
        } else if (chosen_ < 0) {
            chosen_ = candidate;
        }
    }
    // -1 while nothing was offered.
    position_t chosen() const { return chosen_; }

private:
    double best_ = NO_VALUE_DOUBLE;
    position_t chosen_ = -1;
};

// Places ordering[start] at position 0, then for q = 1..jobs()-1 calls
// begin_position(q) once and score(j, previous_row, candidate_row) for every
// unscheduled job j in increasing order, placing the lowest_score_choice.
// Writes out[0..jobs()-1]; returns its flowtime.
template <class position_setup, class candidate_score>
flowtime_t look_ahead_greedy(const instance& inst, construction_workspace& workspace, const job_t* ordering, job_t* out,
                             position_t start, position_setup begin_position, candidate_score score) {
    const position_t n = inst.jobs();
    const position_t m = inst.machines();
    const proc_time_t* const times = inst.times(0);
    std::uint8_t* const scheduled = workspace.scheduled();
    for (position_t j = 0; j < n; ++j) scheduled[j] = 0;
    // Only the row of the last placed job is needed to score the next one.
    time_value* const previous = workspace.previous_row();
    time_value* const candidate = workspace.candidate_row();

    const job_t first = ordering[start];
    out[0] = first;
    scheduled[first] = 1;
    first_departure_row(times + std::ptrdiff_t{first} * m, m, previous);
    flowtime_t flowtime = previous[m - 1];

    for (position_t q = 1; q < n; ++q) {
        // Stopped: the jobs left in index order, so that out stays a
        // permutation; its value does not matter, the replication is dropped.
        if (workspace.cancelled()) {
            for (position_t j = 0; j < n; ++j)
                if (!scheduled[j]) out[q++] = static_cast<job_t>(j);
            return NO_VALUE;
        }
        begin_position(q);
        lowest_score_choice choice;
        for (position_t j = 0; j < n; ++j) {
            if (scheduled[j]) continue;
            next_departure_row(previous, times + std::ptrdiff_t{j} * m, m, candidate);
            choice.offer(j, score(static_cast<job_t>(j), previous, candidate));
        }
        const position_t chosen = choice.chosen();
        out[q] = static_cast<job_t>(chosen);
        scheduled[chosen] = 1;
        next_departure_row(previous, times + std::ptrdiff_t{chosen} * m, m, candidate);
        for (position_t k = 0; k < m; ++k) previous[k] = candidate[k];
        flowtime += previous[m - 1];
    }
    return flowtime;
}

}  // namespace fsb

/*
 * Turns a job sequence into start, finish and departure times per operation, plus the total
 * flowtime. The sequence is checked first, because the later steps look up the instance's times by
 * job without a check of their own. The departure rows are then computed front to back, each later
 * one from the row before it, and starts and finishes are read off them.
 */
#include "evaluation/operation_schedule.hpp"

#include <stdexcept>
#include <string>

#include "evaluation/departure_recurrence.hpp"

namespace fsb {

namespace {

void check_permutation(const instance& inst, std::span<const job_t> sequence) {
    const position_t n = inst.jobs();
    if (static_cast<std::size_t>(n) != sequence.size())
        throw std::invalid_argument("sequence has " + std::to_string(sequence.size()) + " jobs, instance " +
                                    inst.name() + " has " + std::to_string(n));
    std::vector<bool> seen(static_cast<std::size_t>(n), false);
    for (const job_t j : sequence) {
        // This has to come before the lookup in seen, which has just n entries. Together with the
        // equal length, no job out of range and none repeated means none is missing.
        if (j >= n)
            throw std::invalid_argument("job " + std::to_string(j) + " is not a job of instance " + inst.name() +
                                        " (jobs 0 to " + std::to_string(n - 1) + ")");
        if (seen[j]) throw std::invalid_argument("job " + std::to_string(j) + " appears twice");
        seen[j] = true;
    }
}

// The departure rows of the sequence, stride m.
std::vector<time_value> departure_rows(const instance& inst, std::span<const job_t> sequence) {
    const position_t m = inst.machines();
    std::vector<time_value> rows(sequence.size() * static_cast<std::size_t>(m));
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        const proc_time_t* p = inst.times(sequence[i]);
        time_value* row = &rows[i * static_cast<std::size_t>(m)];
        if (i == 0)
            first_departure_row(p, m, row);
        else
            next_departure_row(row - m, p, m, row);
    }
    return rows;
}

}  // namespace

operation_schedule schedule_of(const instance& inst, std::span<const job_t> sequence) {
    check_permutation(inst, sequence);
    const position_t m = inst.machines();
    const std::vector<time_value> rows = departure_rows(inst, sequence);

    operation_schedule schedule;
    schedule.machines = m;
    schedule.sequence.assign(sequence.begin(), sequence.end());
    schedule.operations.resize(rows.size());
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        const proc_time_t* p = inst.times(sequence[i]);
        const time_value* row = &rows[i * static_cast<std::size_t>(m)];
        for (position_t k = 0; k < m; ++k) {
            // For times (2, 5) and then (3, 1) on two machines the rows are (2, 7) and (7, 8). The
            // second job starts on machine 0 at row[-2] = 2, finishes at 5 and blocks it until 7,
            // when it starts on machine 1.
            const time_value start = k > 0 ? row[k - 1] : i > 0 ? row[-m] : 0;
            schedule.operations[i * static_cast<std::size_t>(m) + static_cast<std::size_t>(k)] =
                operation_times{start, start + p[k], row[k]};
        }
        schedule.flowtime += row[m - 1];
    }
    return schedule;
}

}  // namespace fsb

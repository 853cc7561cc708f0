#pragma once
// The full timetable of a job sequence in the blocking flow shop: when each
// operation starts, finishes and leaves its machine. The departures are the
// rows of the blocking recurrence, the same rows every evaluation computes;
// starts and finishes follow from them because there are no buffers: a job
// enters machine k at the moment it leaves machine k - 1, and enters machine
// 0 at the moment its predecessor leaves it.

#include <span>
#include <vector>

#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb {

struct operation_times {
    time_value start;
    time_value finish;     // start plus the processing time
    time_value departure;  // finish plus the time the job blocks the machine
};

struct operation_schedule {
    position_t machines = 0;
    std::vector<job_t> sequence;
    // Position-major: operations[i * machines + k] is the operation of
    // sequence[i] on machine k.
    std::vector<operation_times> operations;
    // Sum of the last-machine departures.
    flowtime_t flowtime = 0;

    position_t jobs() const { return static_cast<position_t>(sequence.size()); }
    const operation_times& at(position_t i, position_t k) const {
        return operations[static_cast<std::size_t>(i) * static_cast<std::size_t>(machines) +
                          static_cast<std::size_t>(k)];
    }
    // The last departure of all: the last job leaving the last machine.
    time_value horizon() const { return operations.empty() ? 0 : operations.back().departure; }
};

// The schedule of a sequence holding every job of inst exactly once. Throws
// std::invalid_argument, naming the offending job or the length, for any
// other sequence.
operation_schedule schedule_of(const instance& inst, std::span<const job_t> sequence);

}  // namespace fsb

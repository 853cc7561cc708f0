#pragma once
// One problem instance as an immutable value: its name, size, processing
// times and (optional) reference flowtime. Built from the compiled-in
// benchmark tables by id, or from data read elsewhere; construction refuses
// data that some integer width of the evaluation could not hold, so that no
// instance is ever evaluated with overflow.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "types.hpp"

namespace fsb {

// Raised for data that cannot form an instance; the message says why, in
// one line, without a trailing period.
class instance_error : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class instance {
public:
    // times: job-major, times[j * machines + k] is the time of job j on
    // machine k. Throws instance_error for a name that instance_name_fault
    // refuses, jobs or machines below 1, more jobs than MAX_INSTANCE_JOBS, a
    // wrong number of times, a negative time or one that does not fit
    // proc_time_t, a negative reference, or values whose schedules some width
    // could not hold (see instance_limits).
    instance(std::string name, position_t jobs, position_t machines, std::vector<proc_time_t> times,
             std::optional<flowtime_t> reference = std::nullopt);

    // Benchmark instance 0..149 with its stored reference; throws
    // instance_error for any other id.
    static instance benchmark(std::int32_t id);

    const std::string& name() const { return name_; }
    position_t jobs() const { return jobs_; }
    position_t machines() const { return machines_; }
    // The times of job j on machines 0..machines-1.
    const proc_time_t* times(job_t j) const { return &times_[static_cast<std::size_t>(j) * machines_]; }
    proc_time_t time(job_t j, position_t k) const { return times(j)[k]; }
    std::span<const proc_time_t> all_times() const { return times_; }
    const std::optional<flowtime_t>& reference() const { return reference_; }
    // 0..149 for a benchmark instance, -1 for any other.
    std::int32_t benchmark_id() const { return benchmark_id_; }

    // Largest total flowtime any sequence can have (sum, over positions, of
    // the job totals up to it, the largest totals first): every departure
    // and flowtime of this instance is at most this.
    std::int64_t flowtime_bound() const { return flowtime_bound_; }
    // Largest departure time any sequence can have (all job totals summed).
    std::int64_t departure_bound() const { return departure_bound_; }

private:
    std::string name_;
    position_t jobs_;
    position_t machines_;
    std::vector<proc_time_t> times_;
    std::optional<flowtime_t> reference_;
    std::int32_t benchmark_id_ = -1;
    std::int64_t flowtime_bound_ = 0;
    std::int64_t departure_bound_ = 0;
};

// Storage for one sequence of the instance's jobs.
inline std::vector<job_t> sequence_storage(const instance& inst) {
    return std::vector<job_t>(static_cast<std::size_t>(inst.jobs()));
}

// The random draws pick positions with 15 bits, so a larger sequence would
// have positions that are never drawn.
inline constexpr position_t MAX_INSTANCE_JOBS = 32767;

// Why a name cannot name an instance, in words that follow "the instance
// name \"NAME\" ", or none for a good name. Names go unquoted into the
// fields of results and trace rows, which every reader splits at commas,
// and into JSON and SVG: so a name is UTF-8 text without a comma, a double
// quote or a control character (names read from files come from
// utf8_text, see instance_file.hpp).
std::optional<std::string> instance_name_fault(std::string_view name);

// Throws instance_error, as the constructor would, for a size that no
// instance can have whose every time is at least smallest_time: the limits
// that the size and that bound decide, checked before times for it are
// allocated (a size that passes leaves the rest to the constructor, and
// bounds the times to allocate).
void check_instance_size(const std::string& name, std::int64_t jobs, std::int64_t machines, proc_time_t smallest_time);

}  // namespace fsb

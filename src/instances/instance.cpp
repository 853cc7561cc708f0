#include "instances/instance.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <span>
#include <utility>

#include "instances/benchmark_tables.hpp"
#include "instances/utf8_text.hpp"

namespace fsb {

namespace {

constexpr std::int64_t INT32_LIMIT = std::numeric_limits<std::int32_t>::max();

std::string instance_label(const std::string& name) { return name.empty() ? "instance" : "instance " + name; }

// Jobs and machines in the ranges an instance holds, and the greedy's
// machine weights, which multiply position by machine in 32 bits.
void check_counts(const std::string& name, std::int64_t jobs, std::int64_t machines) {
    if (jobs < 1) throw instance_error(instance_label(name) + ": needs at least one job, has " + std::to_string(jobs));
    if (jobs > MAX_INSTANCE_JOBS)
        throw instance_error(instance_label(name) + ": " + std::to_string(jobs) + " jobs, at most " +
                             std::to_string(MAX_INSTANCE_JOBS) + " are supported");
    if (machines < 1)
        throw instance_error(instance_label(name) + ": needs at least one machine, has " + std::to_string(machines));
    if (machines > std::numeric_limits<position_t>::max())
        throw instance_error(instance_label(name) + ": " + std::to_string(machines) + " machines, at most " +
                             std::to_string(std::numeric_limits<position_t>::max()) + " are supported");
    if ((jobs - 2) * (machines - 1) > INT32_LIMIT)
        throw instance_error(instance_label(name) + ": " + std::to_string(jobs) + " jobs x " +
                             std::to_string(machines) +
                             " machines are too many for the greedy's 32-bit position weights");
}

// The ordering key of a job from its total time and its front weighted by
// the machines after each (sum of (machines - 1 - k) x p_k): empty when it
// fits its widths, else why not.
std::string key_fault(position_t machines, std::int64_t total, std::int64_t early_weighted) {
    // The key's weighted front is summed in 32 bits before its division.
    if (2 * early_weighted > INT32_LIMIT) return "too large for the 32-bit weighted sum of the ordering key";
    // The ordering key negates total plus the weighted front in 16 bits;
    // both must stay inside them so that the keys keep their order.
    const std::int64_t front = machines > 1 ? 2 * early_weighted / (machines - 1) : 0;
    if (total + front > 65535)
        return "too large for the 16-bit ordering key: its total " + std::to_string(total) +
               " plus its weighted front " + std::to_string(front) + " is more than 65535";
    const double blended =
        0.35 * static_cast<double>(static_cast<std::uint16_t>(-total)) - 0.65 * static_cast<double>(front);
    if (blended < 0.0 || blended > 65535.0)
        return "too large for the 16-bit ordering key: its blended key of total " + std::to_string(total) +
               " and weighted front " + std::to_string(front) + " is outside 0 to 65535";
    return {};
}

// Empty when the departures of these job totals (largest first) fit every
// width, else why not; the bounds are set on the way.
std::string totals_fault(position_t machines, std::span<const std::int64_t> descending_totals,
                         std::int64_t& departure_bound, std::int64_t& flowtime_bound) {
    departure_bound = 0;
    flowtime_bound = 0;
    for (const std::int64_t total : descending_totals) {
        departure_bound += total;
        flowtime_bound += departure_bound;
        // One above a running best must still be below the empty-value
        // sentinel.
        if (flowtime_bound > INT32_LIMIT - 2)
            return "total flowtimes could exceed " + std::to_string(INT32_LIMIT - 2) +
                   ", more than 32-bit flowtimes can hold";
    }
    // The greedy's weighted departure sum: at every position the machine
    // weights add up to at most m (1 + 1/2 + ... + 1/m), each departure at
    // most departure_bound, accumulated in 32 bits.
    double harmonic = 0.0;
    for (position_t k = 1; k <= machines; ++k) harmonic += 1.0 / k;
    if (static_cast<double>(machines) * harmonic * static_cast<double>(departure_bound) >= 2147483647.0)
        return "departure times up to " + std::to_string(departure_bound) + " on " + std::to_string(machines) +
               " machines are too large for the greedy's 32-bit weighted sums";
    return {};
}

// The widths an instance's schedules need, checked once when it is built.
// Every departure is at most the sum of all times: processing the jobs one
// after another, each alone in the shop, is a feasible blocking schedule,
// and the recurrence gives the earliest one. So the job at position i leaves
// by the sum of the totals of the jobs up to i, and a flowtime is at most
// the sum over positions of those sums, largest totals first.
void check_widths(const std::string& name, position_t jobs, position_t machines, const std::vector<proc_time_t>& times,
                  std::int64_t& departure_bound, std::int64_t& flowtime_bound) {
    std::vector<std::int64_t> totals(static_cast<std::size_t>(jobs), 0);
    for (position_t j = 0; j < jobs; ++j) {
        std::int64_t total = 0;
        std::int64_t early_weighted = 0;
        for (position_t k = 0; k < machines; ++k) {
            const std::int64_t p = times[static_cast<std::size_t>(j) * machines + k];
            total += p;
            early_weighted += (machines - 1 - k) * p;
        }
        totals[static_cast<std::size_t>(j)] = total;
        const std::string fault = key_fault(machines, total, early_weighted);
        if (!fault.empty())
            throw instance_error(instance_label(name) + ": job " + std::to_string(j) + " has times " + fault);
    }
    std::sort(totals.begin(), totals.end(), std::greater<>());
    const std::string fault = totals_fault(machines, totals, departure_bound, flowtime_bound);
    if (!fault.empty()) throw instance_error(instance_label(name) + ": " + fault);
}

}  // namespace

std::optional<std::string> instance_name_fault(std::string_view name) {
    if (!is_utf8(name)) return "is not UTF-8 text";
    const bool unquotable = std::any_of(name.begin(), name.end(), [](char c) {
        return c == ',' || c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    if (unquotable)
        return "holds a comma, a double quote or a control character, which results and trace rows cannot hold";
    return std::nullopt;
}

void check_instance_size(const std::string& name, std::int64_t jobs, std::int64_t machines, proc_time_t smallest_time) {
    check_counts(name, jobs, machines);
    // Every job's sums grow with each of its times: the instance whose every
    // time is smallest_time has the smallest keys and departures.
    const std::int64_t total = machines * smallest_time;
    const std::string with = instance_label(name) + ": " + std::to_string(jobs) + " jobs x " +
                             std::to_string(machines) + " machines with every time at least " +
                             std::to_string(smallest_time) + ": ";
    // A total above the key's 16 bits is refused before its weighted front,
    // which could overflow for so many machines, is computed.
    const std::string fault =
        total > 65535
            ? "too large for the 16-bit ordering key: their total " + std::to_string(total) + " is more than 65535"
            : key_fault(static_cast<position_t>(machines), total, smallest_time * machines * (machines - 1) / 2);
    if (!fault.empty()) throw instance_error(with + "a job's times are " + fault);
    const std::vector<std::int64_t> totals(static_cast<std::size_t>(jobs), total);
    std::int64_t departure_bound = 0;
    std::int64_t flowtime_bound = 0;
    const std::string wide = totals_fault(static_cast<position_t>(machines), totals, departure_bound, flowtime_bound);
    if (!wide.empty()) throw instance_error(with + wide);
}

instance::instance(std::string name, position_t jobs, position_t machines, std::vector<proc_time_t> times,
                   std::optional<flowtime_t> reference)
    : name_(std::move(name)), jobs_(jobs), machines_(machines), times_(std::move(times)), reference_(reference) {
    if (const std::optional<std::string> fault = instance_name_fault(name_))
        throw instance_error("the instance name \"" + utf8_text(name_) + "\" " + *fault);
    check_counts(name_, jobs_, machines_);
    if (static_cast<std::int64_t>(times_.size()) != static_cast<std::int64_t>(jobs_) * machines_)
        throw instance_error(instance_label(name_) + ": " + std::to_string(times_.size()) + " processing times for " +
                             std::to_string(jobs_) + " jobs x " + std::to_string(machines_) + " machines");
    for (std::size_t i = 0; i < times_.size(); ++i)
        if (times_[i] < 0)
            throw instance_error(instance_label(name_) + ": job " + std::to_string(i / machines_) +
                                 " has a negative time on machine " + std::to_string(i % machines_));
    if (reference_ && *reference_ < 0)
        throw instance_error(instance_label(name_) + ": negative reference flowtime " + std::to_string(*reference_));
    check_widths(name_, jobs_, machines_, times_, departure_bound_, flowtime_bound_);
}

instance instance::benchmark(std::int32_t id) {
    // The id is checked as a whole: a negative id must not fall into group 0
    // through truncating division.
    if (id < 0 || id >= INSTANCE_COUNT)
        throw instance_error("no benchmark instance " + std::to_string(id) + " (ids are 0 to " +
                             std::to_string(INSTANCE_COUNT - 1) + ")");
    const group_size size = GROUP_SIZES[id / 10];
    const position_t n = size.job_count;
    const position_t m = size.machine_count;
    // The stored layout is machine-major; instances are job-major.
    const std::uint8_t* bytes = instance_times(id);
    std::vector<proc_time_t> times(static_cast<std::size_t>(n) * m);
    for (position_t j = 0; j < n; ++j)
        for (position_t k = 0; k < m; ++k)
            times[static_cast<std::size_t>(j) * m + k] = static_cast<proc_time_t>(bytes[k * n + j]);
    instance made(benchmark_name(id), n, m, std::move(times), REFERENCE_FLOWTIMES[id]);
    made.benchmark_id_ = id;
    return made;
}

}  // namespace fsb

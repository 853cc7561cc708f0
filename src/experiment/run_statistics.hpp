#pragma once
// The statistics of a run: per-replication deviation and times, condensed per
// instance into minimum, maximum, average and standard deviation, written as
// "Deviation.txt" lines and one "sta_prd.txt" line per group, and the closing
// line with the mean of the group lines.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "experiment/experiment_options.hpp"
#include "experiment/output_files.hpp"
#include "instances/benchmark_tables.hpp"
#include "types.hpp"

namespace fsb {

struct quantity_statistics {
    double minimum;
    double maximum;
    double average;
    double deviation;  // standard deviation with divisor count - 1; 0 for one value
};

// The sentinels take part: the minimum never exceeds minimum_sentinel and the
// maximum never falls below maximum_sentinel.
quantity_statistics statistics_of(const double* values, int count, double minimum_sentinel, double maximum_sentinel);

// Appends the closing line: each of the sums of group_count group lines
// divided by group_count.
void write_closing_line(const double (&sums)[STATISTICS_COLUMNS], int group_count, output_files& files);

// The per-replication results of one report, indexed by instance number
// and replication, and the running sums of its group lines. Filled by the
// reporting thread in (instance, replication) order; workers never touch it.
class run_statistics {
public:
    // Room for the numbers 0..number_count-1 (the benchmark ids by default).
    explicit run_statistics(std::size_t number_count = INSTANCE_COUNT);

    // Adds the next replication of the instance whose check passed; a
    // failed one is never recorded, so it counts in no statistic.
    void record(std::int32_t instance_id, double rpd, double time_to_best, double total_time);
    // The instance's deviations are from the best of its replications, not
    // from a reference: its "Deviation.txt" line marks it.
    void mark_without_reference(std::int32_t instance_id);

    // The statistics of the instances first..last marked in ran, each over
    // the replications recorded for it: their "Deviation.txt" lines, then
    // the group line, which is also added into the sums (see
    // write_closing_line). An instance none of whose replications passed
    // has no line and no part in the group's; a group without any such
    // instance writes nothing and returns false.
    bool write_group(std::int32_t first, std::int32_t last, std::span<const bool> ran, output_files& files);

    const double (&sums() const)[STATISTICS_COLUMNS] { return sums_; }

private:
    using replication_values = std::array<double, MAX_REPLICATIONS>;
    std::vector<replication_values> rpd_;           // percent
    std::vector<replication_values> time_to_best_;  // seconds
    std::vector<replication_values> total_time_;    // seconds
    std::vector<int> counts_;                       // replications recorded per instance
    std::vector<char> without_reference_;
    double sums_[STATISTICS_COLUMNS] = {};
};

}  // namespace fsb

#pragma once
// The statistics of a run: per-replication deviation and times, condensed per
// instance into minimum, maximum, average and standard deviation, written as
// "Deviation.txt" lines and one "sta_prd.txt" line per group, and the closing
// line with the mean of the group lines.

#include <cstdint>

#include "harness/experiment_options.hpp"
#include "harness/result_files.hpp"
#include "types.hpp"

namespace fsb {

// The per-replication results, indexed by instance id and replication. Written
// only by the driver's reporting, in (instance, replication) order, and read
// by the group statistics; workers never touch them.
extern double replication_rpd[INSTANCE_COUNT][MAX_REPLICATIONS];           // percent
extern double replication_time_to_best[INSTANCE_COUNT][MAX_REPLICATIONS];  // seconds
extern double replication_total_time[INSTANCE_COUNT][MAX_REPLICATIONS];    // seconds

// The running sums of the group lines' columns; zeroed by run_all.
extern double summary_sums[STATISTICS_COLUMNS];

struct quantity_statistics {
    double minimum;
    double maximum;
    double average;
    double deviation;  // standard deviation with divisor count - 1; 0 for one value
};

// The sentinels take part: the minimum never exceeds minimum_sentinel and the
// maximum never falls below maximum_sentinel.
quantity_statistics statistics_of(const double* values, int count, double minimum_sentinel, double maximum_sentinel);

// The statistics of the instances first..last marked in ran, each with
// replications results: their "Deviation.txt" lines, then the group line,
// which is also added into summary_sums.
void write_group_statistics(std::int32_t first, std::int32_t last, const bool (&ran)[INSTANCE_COUNT], int replications);

// Divides summary_sums by the number of groups written and appends the
// closing line.
void write_closing_statistics(int group_count);

}  // namespace fsb

/*
 * Reduces the stored values of each replication to per-instance statistics, then to one line of
 * means per group and a closing line over the groups. write_group_statistics runs once per group,
 * after the replication arrays are filled for its instances, and adds its columns to summary_sums.
 * write_closing_statistics comes last and divides those sums by the number of groups.
 */
#include "harness/run_statistics.hpp"

#include <cmath>

namespace fsb {

double replication_rpd[INSTANCE_COUNT][MAX_REPLICATIONS];
double replication_time_to_best[INSTANCE_COUNT][MAX_REPLICATIONS];
double replication_total_time[INSTANCE_COUNT][MAX_REPLICATIONS];
double summary_sums[STATISTICS_COLUMNS];

namespace {

using instance_statistics = quantity_statistics[INSTANCE_COUNT];

// Starting values that only a strictly smaller or larger value replaces, so an rpd minimum is
// never reported above 100 nor a maximum below -100.
inline constexpr double RPD_MINIMUM_SENTINEL = 100.0;
inline constexpr double RPD_MAXIMUM_SENTINEL = -100.0;
inline constexpr double TIME_MINIMUM_SENTINEL = 2147483647.0;
inline constexpr double TIME_MAXIMUM_SENTINEL = 0.0;

// Entries of instances that did not run stay uninitialized, so each reader of statistics must test
// ran as well.
void compute_all(std::int32_t first, std::int32_t last, const bool (&ran)[INSTANCE_COUNT], int replications,
                 const double (&values)[INSTANCE_COUNT][MAX_REPLICATIONS], double minimum_sentinel,
                 double maximum_sentinel, instance_statistics& statistics) {
    for (std::int32_t id = first; id <= last; ++id)
        if (ran[id]) statistics[id] = statistics_of(values[id], replications, minimum_sentinel, maximum_sentinel);
}

// Sum over the instances that ran, in id order, then one division.
double column_mean(std::int32_t first, std::int32_t last, const bool (&ran)[INSTANCE_COUNT],
                   const instance_statistics& statistics, double quantity_statistics::*field) {
    double sum = 0.0;
    int count = 0;
    for (std::int32_t id = first; id <= last; ++id)
        if (ran[id]) {
            sum += statistics[id].*field;
            ++count;
        }
    // At least one instance in the range must have run, otherwise this is 0/0 and the column
    // becomes NaN.
    return sum / static_cast<double>(count);
}

}  // namespace

// Uses the sample deviation, with divisor count - 1. The values 1 to 5 have average 3 and weighted
// squares 1, 0.25, 0, 0.25 and 1, so the deviation is the root of 2.5, about 1.58. A single value
// keeps deviation 0; count must be at least 1.
quantity_statistics statistics_of(const double* values, int count, double minimum_sentinel, double maximum_sentinel) {
    quantity_statistics result{minimum_sentinel, maximum_sentinel, 0.0, 0.0};
    double sum = 0.0;
    for (int r = 0; r < count; ++r) {
        if (values[r] < result.minimum) result.minimum = values[r];
        if (values[r] > result.maximum) result.maximum = values[r];
        sum += values[r];
    }
    result.average = sum / static_cast<double>(count);
    if (count > 1) {
        // Five replications give the weight 0.25 exactly; each weighted square
        // is rounded before it is added, in replication order.
        const double weight = 1.0 / static_cast<double>(count - 1);
        double squares = 0.0;
        for (int r = 0; r < count; ++r) {
            const double difference = values[r] - result.average;
            squares += weight * (difference * difference);
        }
        result.deviation = std::sqrt(squares);
    }
    return result;
}

void write_group_statistics(std::int32_t first, std::int32_t last, const bool (&ran)[INSTANCE_COUNT], int replications) {
    instance_statistics rpd;
    instance_statistics time_to_best;
    instance_statistics total_time;

    compute_all(first, last, ran, replications, replication_rpd, RPD_MINIMUM_SENTINEL, RPD_MAXIMUM_SENTINEL, rpd);
    for (std::int32_t id = first; id <= last; ++id)
        if (ran[id]) append_deviation_line(id, rpd[id].average);
    compute_all(first, last, ran, replications, replication_time_to_best, TIME_MINIMUM_SENTINEL, TIME_MAXIMUM_SENTINEL,
                time_to_best);
    compute_all(first, last, ran, replications, replication_total_time, TIME_MINIMUM_SENTINEL, TIME_MAXIMUM_SENTINEL,
                total_time);

    const instance_statistics* const quantities[] = {&rpd, &time_to_best, &total_time};
    double columns[STATISTICS_COLUMNS] = {};  // columns 13 to 15 stay zero
    int c = 0;
    // Each quantity fills four consecutive columns, so time_to_best starts at columns[4] and
    // total_time at columns[8]. Reordering these calls changes the layout of the line.
    for (const instance_statistics* quantity : quantities) {
        const instance_statistics& statistics = *quantity;
        columns[c++] = column_mean(first, last, ran, statistics, &quantity_statistics::average);
        columns[c++] = column_mean(first, last, ran, statistics, &quantity_statistics::minimum);
        columns[c++] = column_mean(first, last, ran, statistics, &quantity_statistics::maximum);
        columns[c++] = column_mean(first, last, ran, statistics, &quantity_statistics::deviation);
    }
    append_group_line(columns);
    for (int k = 0; k < STATISTICS_COLUMNS; ++k) summary_sums[k] += columns[k];
}

void write_closing_statistics(int group_count) {
    // The sums are overwritten by their means, so a second call would divide them again.
    // group_count must be the number of groups added, and not zero.
    for (double& sum : summary_sums) sum = sum / static_cast<double>(group_count);
    append_closing_line(summary_sums);
}

}  // namespace fsb

/*
 * Collects replication results by instance number and condenses them, a group at a time, into
 * output lines. record fills three parallel tables at the slot given by the instance's count;
 * write_group then reduces each row through statistics_of and averages the results over the
 * group's instances into one row of columns. Those columns also accumulate in sums_, in the form
 * write_closing_line averages. An instance must therefore be recorded, and marked if it has no
 * reference, before its group is written.
 */
#include "experiment/run_statistics.hpp"

#include <cmath>
#include <memory>

namespace fsb {

namespace {

// The statistics of one group's instances, indexed by number - first.
using instance_statistics = std::vector<quantity_statistics>;
using replication_table = std::vector<std::array<double, MAX_REPLICATIONS>>;

// These starting values also bound the result: deviations of 120 and 130 give a minimum of 100,
// not 120.
inline constexpr double RPD_MINIMUM_SENTINEL = 100.0;
inline constexpr double RPD_MAXIMUM_SENTINEL = -100.0;
inline constexpr double TIME_MINIMUM_SENTINEL = 2147483647.0;
inline constexpr double TIME_MAXIMUM_SENTINEL = 0.0;

// values and counts are indexed by the instance's number, counted and statistics by number -
// first. Entries that are not counted stay as they were, so whoever reads statistics must test
// counted too.
void compute_all(std::int32_t first, std::int32_t last, std::span<const bool> counted, const std::vector<int>& counts,
                 const replication_table& values, double minimum_sentinel, double maximum_sentinel,
                 instance_statistics& statistics) {
    for (std::int32_t id = first; id <= last; ++id)
        if (counted[id - first])
            statistics[id - first] = statistics_of(values[id].data(), counts[id], minimum_sentinel, maximum_sentinel);
}

// Sum over the instances that ran, in id order, then one division.
double column_mean(std::int32_t first, std::int32_t last, std::span<const bool> counted,
                   const instance_statistics& statistics, double quantity_statistics::*field) {
    double sum = 0.0;
    int count = 0;
    for (std::int32_t id = first; id <= last; ++id)
        if (counted[id - first]) {
            sum += statistics[id - first].*field;
            ++count;
        }
    // write_group returns early when no instance is counted, so count is at least 1 here.
    return sum / static_cast<double>(count);
}

}  // namespace

quantity_statistics statistics_of(const double* values, int count, double minimum_sentinel, double maximum_sentinel) {
    quantity_statistics result{minimum_sentinel, maximum_sentinel, 0.0, 0.0};
    double sum = 0.0;
    for (int r = 0; r < count; ++r) {
        if (values[r] < result.minimum) result.minimum = values[r];
        if (values[r] > result.maximum) result.maximum = values[r];
        sum += values[r];
    }
    // count must be at least 1: with no values, 0.0 / 0.0 would make the average NaN.
    result.average = sum / static_cast<double>(count);
    if (count > 1) {
        // Five replications give the weight 0.25 exactly; each weighted square
        // is rounded before it is added, in replication order.
        const double weight = 1.0 / static_cast<double>(count - 1);
        // Values 1 and 3 have average 2 and weight 1, so squares reaches 2 and the deviation is
        // about 1.414.
        double squares = 0.0;
        for (int r = 0; r < count; ++r) {
            const double difference = values[r] - result.average;
            squares += weight * (difference * difference);
        }
        result.deviation = std::sqrt(squares);
    }
    return result;
}

run_statistics::run_statistics(std::size_t number_count)
    : rpd_(number_count, replication_values{}),
      time_to_best_(number_count, replication_values{}),
      total_time_(number_count, replication_values{}),
      counts_(number_count, 0),
      without_reference_(number_count, 0) {}

void run_statistics::record(std::int32_t instance_id, double rpd, double time_to_best, double total_time) {
    // The count before the increment is the free slot in all three tables, so an instance has room
    // for at most MAX_REPLICATIONS calls.
    const int r = counts_[instance_id]++;
    rpd_[instance_id][r] = rpd;
    time_to_best_[instance_id][r] = time_to_best;
    total_time_[instance_id][r] = total_time;
}

void run_statistics::mark_without_reference(std::int32_t instance_id) { without_reference_[instance_id] = 1; }

bool run_statistics::write_group(std::int32_t first, std::int32_t last, std::span<const bool> ran,
                                 output_files& files) {
    const auto count = static_cast<std::size_t>(last - first + 1);
    // The instances that ran and have a replication whose check passed.
    const auto counted_flags = std::make_unique<bool[]>(count);
    const std::span<const bool> counted(counted_flags.get(), count);
    bool any = false;
    for (std::int32_t id = first; id <= last; ++id) {
        // ran is indexed by the instance's number, the flags by its offset: with first = 10,
        // number 12 reads ran[12] and sets flag 2.
        counted_flags[static_cast<std::size_t>(id - first)] = ran[id] && counts_[id] > 0;
        any = any || counted[static_cast<std::size_t>(id - first)];
    }
    if (!any) return false;
    instance_statistics rpd(count);
    instance_statistics time_to_best(count);
    instance_statistics total_time(count);

    compute_all(first, last, counted, counts_, rpd_, RPD_MINIMUM_SENTINEL, RPD_MAXIMUM_SENTINEL, rpd);
    for (std::int32_t id = first; id <= last; ++id)
        if (counted[id - first]) files.append_deviation_line(id, rpd[id - first].average, without_reference_[id] != 0);
    compute_all(first, last, counted, counts_, time_to_best_, TIME_MINIMUM_SENTINEL, TIME_MAXIMUM_SENTINEL,
                time_to_best);
    compute_all(first, last, counted, counts_, total_time_, TIME_MINIMUM_SENTINEL, TIME_MAXIMUM_SENTINEL, total_time);

    const instance_statistics* const quantities[] = {&rpd, &time_to_best, &total_time};
    double columns[STATISTICS_COLUMNS] = {};  // columns 13 to 15 stay zero
    int c = 0;
    // Each quantity fills four columns in the order average, minimum, maximum, deviation, so c
    // ends at 12.
    for (const instance_statistics* quantity : quantities) {
        const instance_statistics& statistics = *quantity;
        columns[c++] = column_mean(first, last, counted, statistics, &quantity_statistics::average);
        columns[c++] = column_mean(first, last, counted, statistics, &quantity_statistics::minimum);
        columns[c++] = column_mean(first, last, counted, statistics, &quantity_statistics::maximum);
        columns[c++] = column_mean(first, last, counted, statistics, &quantity_statistics::deviation);
    }
    files.append_group_line(columns);
    for (int k = 0; k < STATISTICS_COLUMNS; ++k) sums_[k] += columns[k];
    return true;
}

// group_count must be the number of groups added into sums, those whose write_group returned true;
// with 0 the means would be NaN.
void write_closing_line(const double (&sums)[STATISTICS_COLUMNS], int group_count, output_files& files) {
    double means[STATISTICS_COLUMNS];
    for (int k = 0; k < STATISTICS_COLUMNS; ++k) means[k] = sums[k] / static_cast<double>(group_count);
    files.append_closing_line(means);
}

}  // namespace fsb

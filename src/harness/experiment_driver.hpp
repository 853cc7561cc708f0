#pragma once
// The experiment: every selected instance in increasing id order, each in
// replications seeded FIRST_SEED + r, every replication checked, printed on
// the console and counted in the statistics, each instance's best
// permutation appended to "Permutation.txt", the statistics written per group.
//
// Replications run on experiment_settings.jobs worker threads, each of which
// owns a complete copy of the per-replication state (thread_local), taking
// the replications in reporting order; the calling thread alone reports
// them, in that order, so the output does not depend on the worker count.

#include <cstdint>

#include "harness/program_entry.hpp"
#include "harness/result_report.hpp"
#include "types.hpp"

namespace fsb {

// (flowtime - reference) in int32, then as double times 100.0, over the
// reference as double.
double relative_percent_deviation(flowtime_t flowtime, std::int32_t reference);

// Runs one replication in the calling thread's state: seed, clock, instance,
// budget, the step, the check and the times, in this order.
void run_replication(std::int32_t instance_id, int replication, replication_step step, replication_record& record);

// The selected instances first..last as one group: their replications, then
// their statistics. Like run_all, it runs experiment_settings.jobs workers.
void run_group(std::int32_t first, std::int32_t last, replication_step step);

// Zeroes summary_sums, runs every group with a selected instance and appends
// the closing line of "sta_prd.txt" over the groups that ran.
void run_all(replication_step step);

}  // namespace fsb

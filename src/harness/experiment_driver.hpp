#pragma once
// The experiment: every selected instance in increasing id order, each in
// replications seeded FIRST_SEED + r, every replication checked, printed on
// the console and counted in the statistics, each instance's best
// permutation appended to "Permutation.txt", the statistics written per group.
//
// Replications run on options.jobs worker threads, taking them in reporting
// order; each replication's search makes all its state on the worker that
// runs it. The calling thread alone reports them, in that order, so the
// output does not depend on the worker count.

#include <cstdint>

#include "harness/experiment_run.hpp"
#include "harness/result_report.hpp"
#include "types.hpp"

namespace fsb {

// (flowtime - reference) in int32, then as double times 100.0, over the
// reference as double.
double relative_percent_deviation(flowtime_t flowtime, flowtime_t reference);

// Runs one replication in the calling thread: the instance, the search under
// the replication's seed, budget, clock and evaluation form, then the check.
void run_replication(const experiment_run& run, std::int32_t instance_id, int replication, replication_record& record);

// The selected instances first..last as one group: their replications, then
// their statistics. Like run_all, it runs options.jobs workers.
void run_group(experiment_run& run, std::int32_t first, std::int32_t last);

// Runs every group with a selected instance and appends the closing line of
// "sta_prd.txt" over the groups that ran.
void run_all(experiment_run& run);

}  // namespace fsb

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
//
// The run's cancellation token stops it: no replication starts after it is
// set, the running ones end at their next budget test and write nothing (no
// row, no console line, no record), and reporting stops at the first of
// them in reporting order.

#include <cstddef>
#include <cstdint>

#include "experiment/experiment_run.hpp"
#include "experiment/result_report.hpp"
#include "types.hpp"

namespace fsb {

// Runs one replication of the run's instance numbered instance_id in the
// calling thread: the instance, the search under
// the replication's seed, budget, clock, evaluation form and the run's
// cancellation token, then the check. Returns false when the token ended the
// search: record then holds nothing to report.
bool run_replication(const experiment_run& run, std::int32_t instance_id, int replication, replication_record& record);

struct run_outcome {
    std::size_t done;     // replications finished, their rows written
    std::size_t total;    // replications of the run
    bool interrupted;     // the cancellation token was set by an interruption
    bool search_failed;   // a search could not run (reported on stderr); the run stopped
    bool threads_failed;  // some worker could not be started (reported on stderr)
};

// The selected instances first..last as one group: their replications, then
// their statistics. Like run_all, it runs options.jobs workers.
run_outcome run_group(experiment_run& run, std::int32_t first, std::int32_t last);

// Runs every group with a selected instance and appends the closing line of
// "sta_prd.txt" over the groups that ran. Workers are started through
// run.start_thread; when one cannot be, the run goes on with those that
// were, and when none can, nothing runs.
run_outcome run_all(experiment_run& run);

}  // namespace fsb

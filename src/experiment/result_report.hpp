#pragma once
// Reporting finished replications in (instance, replication) order, whichever
// order they finished in: the console line, the "error.txt" record of a
// failed check, the per-replication statistics, each instance's best
// permutation and, after a group's last instance, the group statistics. One
// thread reports; a run and a summary of results files share this code, so
// both write the same files from the same records.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "experiment/console_output.hpp"
#include "experiment/experiment_instances.hpp"
#include "experiment/output_files.hpp"
#include "experiment/progress_line.hpp"
#include "experiment/run_statistics.hpp"
#include "instances/benchmark_tables.hpp"
#include "types.hpp"

namespace fsb {

// Everything that reporting a replication needs, copied out of the result
// of the worker that ran it, so that reporting never reads a worker's state.
// Its deviation is not kept: reporting computes it, for an instance without
// a reference only once all its replications are known.
struct replication_record {
    std::int32_t instance_id;  // the instance's number (see experiment_instances)
    std::string instance_name;
    int replication;
    std::uint32_t seed;      // the replication's seed: the run's first seed + replication
    std::string parameters;  // the parameters the search ran with, as results rows record them
    position_t job_count;
    position_t machine_count;
    std::optional<flowtime_t> reference;  // none: measured against the best of its replications
    double budget_ms;
    flowtime_t best_flowtime;
    bool check_passed;
    double time_to_best;               // seconds
    double total_time;                 // seconds
    std::int64_t steps;                // passes or iterations completed
    std::vector<job_t> best_sequence;  // job_count entries
};

// (flowtime - reference) in int32, then as double times 100.0, over the
// reference as double; 0 when both are 0 (an instance whose times are all
// zero reaches its reference).
double relative_percent_deviation(flowtime_t flowtime, flowtime_t reference);

// Which instances and how many replications each, group by group.
struct experiment_plan {
    std::vector<const numbered_instance*> instances;  // in increasing number
    std::vector<group_range> groups;                  // in increasing order, without overlap
    std::int32_t number_count;                        // one above the largest number possible
    int replications;
};

// The plan of every instance of a set (which must outlive it).
experiment_plan plan_of(const experiment_instances& instances, int replications);

struct replication_task {
    std::size_t instance;  // index into the plan's instances
    int replication;
};

// The replications of a plan in reporting order. Groups without a planned
// instance contribute none.
std::vector<replication_task> plan_tasks(const experiment_plan& plan);

enum class report_target {
    run,      // the console line and "error.txt" as well
    summary,  // only "Permutation.txt", "Deviation.txt" and "sta_prd.txt"
};

// Where a report goes: the result files, the progress line that every
// console line erases first, and the console (a run's only).
struct report_outputs {
    output_files& files;
    progress_line& progress;
    console_output* console = nullptr;
};

// The finished record of task i, or null when task i will never finish (its
// run was interrupted): reporting stops there.
using record_source = std::function<const replication_record*(std::size_t)>;

struct report_outcome {
    int groups_written;
    bool complete;  // false: stopped at a task without a record
};

// Reports the tasks of plan_tasks(plan) in order into statistics and the
// outputs; record_at(i) returns the finished record of task i (and may wait
// for it). after_each, when given, runs after every reported replication.
// When record_at(i) has no record, reporting stops before task i: the
// instance and group it belongs to are then written no further (no
// permutation record, no statistics), so that only whole instances and
// whole groups reach the files.
report_outcome report_plan(const experiment_plan& plan, report_target target, report_outputs outputs,
                           run_statistics& statistics, const record_source& record_at,
                           const std::function<void()>& after_each = {});

// Reports the plan with statistics of its own and, when every task had its
// record, appends the closing line over the groups written: the file-level
// shape of one whole run.
report_outcome report_whole_run(const experiment_plan& plan, report_target target, report_outputs outputs,
                                const record_source& record_at, const std::function<void()>& after_each = {});

}  // namespace fsb

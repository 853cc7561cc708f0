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
#include <vector>

#include "harness/progress_line.hpp"
#include "harness/result_files.hpp"
#include "harness/run_statistics.hpp"
#include "instances/benchmark_tables.hpp"
#include "types.hpp"

namespace fsb {

// Everything that reporting a replication needs, copied out of the result
// of the worker that ran it, so that reporting never reads a worker's state.
struct replication_record {
    std::int32_t instance_id;
    int replication;
    position_t job_count;
    position_t machine_count;
    flowtime_t reference_flowtime;
    double budget_ms;
    flowtime_t best_flowtime;
    bool check_passed;
    double rpd;           // percent
    double time_to_best;  // seconds
    double total_time;    // seconds
    std::vector<job_t> best_sequence;  // job_count entries
};

// Instances first..last inclusive, whose statistics form one line.
struct group_range {
    std::int32_t first;
    std::int32_t last;
};

// The benchmark's groups of ten consecutive instances, in id order: the
// groups of a whole run and of a summary.
std::vector<group_range> benchmark_groups();

// Which instances and how many replications each, group by group.
struct experiment_plan {
    std::vector<group_range> groups;  // in increasing order, without overlap
    bool instance_selected[INSTANCE_COUNT];
    int replications;
};

struct replication_task {
    std::int32_t instance_id;
    int replication;
};

// The replications of a plan in reporting order. Groups without a selected
// instance contribute none.
std::vector<replication_task> plan_tasks(const experiment_plan& plan);

enum class report_target {
    run,      // the console line and "error.txt" as well
    summary,  // only "Permutation.txt", "Deviation.txt" and "sta_prd.txt"
};

// Where a report goes: the result files, and the progress line that every
// console line erases first.
struct report_outputs {
    result_files& files;
    progress_line& progress;
};

using record_source = std::function<const replication_record&(std::size_t)>;

// Reports the tasks of plan_tasks(plan) in order into statistics and the
// outputs; record_at(i) returns the finished record of task i (and may wait
// for it). after_each, when given, runs after every reported replication.
// Returns the number of group lines written.
int report_plan(const experiment_plan& plan, report_target target, report_outputs outputs, run_statistics& statistics,
                const record_source& record_at, const std::function<void()>& after_each = {});

// Reports the plan with statistics of its own and appends the closing line
// over the groups written: the file-level shape of one whole run.
void report_whole_run(const experiment_plan& plan, report_target target, report_outputs outputs,
                      const record_source& record_at, const std::function<void()>& after_each = {});

}  // namespace fsb

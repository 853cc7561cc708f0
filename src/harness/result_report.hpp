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

#include "types.hpp"

namespace fsb {

// Everything that reporting a replication needs, copied out of the state of
// the thread that ran it, so that reporting never reads a worker's state.
struct replication_record {
    std::int32_t instance_id;
    int replication;
    std::int32_t job_count;
    std::int32_t machine_count;
    std::int32_t reference_flowtime;
    double budget_ms;
    flowtime_t best_flowtime;
    bool check_passed;
    double rpd;           // percent
    double time_to_best;  // seconds
    double total_time;    // seconds
    sequence best_sequence;
};

// Instances first..last inclusive, whose statistics form one line.
struct group_range {
    std::int32_t first;
    std::int32_t last;
};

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

// Reports the tasks of plan_tasks(plan) in order; record_at(i) returns the
// finished record of task i (and may wait for it). after_each, when given,
// runs after every reported replication. Returns the number of group lines
// written.
int report_plan(const experiment_plan& plan, report_target target,
                const std::function<const replication_record&(std::size_t)>& record_at,
                const std::function<void()>& after_each = {});

// Zeroes summary_sums, reports the plan and appends the closing line over the
// groups written: the file-level shape of one whole run.
void report_whole_run(const experiment_plan& plan, report_target target,
                      const std::function<const replication_record&(std::size_t)>& record_at,
                      const std::function<void()>& after_each = {});

}  // namespace fsb

#include "harness/result_report.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "harness/progress_line.hpp"
#include "harness/result_files.hpp"
#include "harness/run_statistics.hpp"

namespace fsb {

namespace {

// The best replication of the instance being reported; ties keep the earlier
// replication.
struct instance_best {
    flowtime_t flowtime;
    sequence best_sequence;
};

void print_console_line(const replication_record& record) {
    hide_progress();
    const int written = std::printf("\n%3d,%2d,%8d,%8d,%8d,%8.3f", record.job_count, record.machine_count,
                                    record.replication, record.instance_id, record.best_flowtime, record.rpd);
    // The line break leads, so without a flush the newest result would wait
    // in the buffer until the next replication ends. A console that cannot
    // be written (a full disk behind a redirection) fails the run like a file.
    if (std::fflush(stdout) != 0 || written < 0) report_output_failure("standard output", errno);
}

void report_replication(const replication_record& record, report_target target, int replications,
                        instance_best& best) {
    if (target == report_target::run && !record.check_passed)
        append_error_record(record.job_count, record.machine_count, record.best_flowtime);
    replication_time_to_best[record.instance_id][record.replication] = record.time_to_best;
    replication_total_time[record.instance_id][record.replication] = record.total_time;
    replication_rpd[record.instance_id][record.replication] = record.rpd;
    if (record.replication == 0) best.flowtime = NO_VALUE;
    if (record.best_flowtime < best.flowtime) {
        best.flowtime = record.best_flowtime;
        std::copy_n(record.best_sequence, record.job_count, best.best_sequence);
    }
    if (target == report_target::run) print_console_line(record);
    if (record.replication == replications - 1)
        append_permutation_record(record.job_count, record.machine_count, best.flowtime, best.best_sequence);
}

}  // namespace

std::vector<replication_task> plan_tasks(const experiment_plan& plan) {
    std::vector<replication_task> tasks;
    for (const group_range& group : plan.groups)
        for (std::int32_t id = group.first; id <= group.last; ++id)
            if (plan.instance_selected[id])
                for (int r = 0; r < plan.replications; ++r) tasks.push_back({id, r});
    return tasks;
}

int report_plan(const experiment_plan& plan, report_target target,
                const std::function<const replication_record&(std::size_t)>& record_at,
                const std::function<void()>& after_each) {
    instance_best best;
    std::size_t next = 0;
    int groups_written = 0;
    for (const group_range& group : plan.groups) {
        bool any = false;
        for (std::int32_t id = group.first; id <= group.last; ++id) {
            if (!plan.instance_selected[id]) continue;
            any = true;
            for (int r = 0; r < plan.replications; ++r) {
                report_replication(record_at(next++), target, plan.replications, best);
                if (after_each) after_each();
            }
        }
        if (!any) continue;
        write_group_statistics(group.first, group.last, plan.instance_selected, plan.replications);
        ++groups_written;
    }
    return groups_written;
}

void report_whole_run(const experiment_plan& plan, report_target target,
                      const std::function<const replication_record&(std::size_t)>& record_at,
                      const std::function<void()>& after_each) {
    std::fill(std::begin(summary_sums), std::end(summary_sums), 0.0);
    const int groups_written = report_plan(plan, target, record_at, after_each);
    if (groups_written > 0) write_closing_statistics(groups_written);
}

}  // namespace fsb

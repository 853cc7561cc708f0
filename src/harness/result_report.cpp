#include "harness/result_report.hpp"

#include <cerrno>
#include <cstdio>

namespace fsb {

namespace {

// The best replication of the instance being reported; ties keep the earlier
// replication.
struct instance_best {
    flowtime_t flowtime = NO_VALUE;
    std::vector<job_t> best_sequence;
};

void print_console_line(const replication_record& record, report_outputs outputs) {
    outputs.progress.hide();
    const int written = std::printf("\n%3d,%2d,%8d,%8d,%8d,%8.3f", record.job_count, record.machine_count,
                                    record.replication, record.instance_id, record.best_flowtime, record.rpd);
    // The line break leads, so without a flush the newest result would wait
    // in the buffer until the next replication ends. A console that cannot
    // be written (a full disk behind a redirection) fails the run like a file.
    if (std::fflush(stdout) != 0 || written < 0) outputs.files.report_output_failure("standard output", errno);
}

void report_replication(const replication_record& record, report_target target, int replications,
                        report_outputs outputs, run_statistics& statistics, instance_best& best) {
    if (target == report_target::run && !record.check_passed)
        outputs.files.append_error_record(record.job_count, record.machine_count, record.best_flowtime);
    statistics.record(record.instance_id, record.replication, record.rpd, record.time_to_best, record.total_time);
    // The first replication is the best so far whatever its value (a row
    // read back may hold the empty-value sentinel); later ones must be
    // strictly better.
    if (record.replication == 0 || record.best_flowtime < best.flowtime) {
        best.flowtime = record.best_flowtime;
        best.best_sequence = record.best_sequence;
    }
    if (target == report_target::run) print_console_line(record, outputs);
    if (record.replication == replications - 1)
        outputs.files.append_permutation_record(record.job_count, record.machine_count, best.flowtime,
                                                best.best_sequence.data());
}

}  // namespace

std::vector<group_range> benchmark_groups() {
    std::vector<group_range> groups;
    for (std::int32_t g = 0; g < GROUP_COUNT; ++g)
        groups.push_back({GROUP_WIDTH * g, GROUP_WIDTH * g + GROUP_WIDTH - 1});
    return groups;
}

std::vector<replication_task> plan_tasks(const experiment_plan& plan) {
    std::vector<replication_task> tasks;
    for (const group_range& group : plan.groups)
        for (std::int32_t id = group.first; id <= group.last; ++id)
            if (plan.instance_selected[id])
                for (int r = 0; r < plan.replications; ++r) tasks.push_back({id, r});
    return tasks;
}

int report_plan(const experiment_plan& plan, report_target target, report_outputs outputs, run_statistics& statistics,
                const record_source& record_at, const std::function<void()>& after_each) {
    instance_best best;
    std::size_t next = 0;
    int groups_written = 0;
    for (const group_range& group : plan.groups) {
        bool any = false;
        for (std::int32_t id = group.first; id <= group.last; ++id) {
            if (!plan.instance_selected[id]) continue;
            any = true;
            for (int r = 0; r < plan.replications; ++r) {
                report_replication(record_at(next++), target, plan.replications, outputs, statistics, best);
                if (after_each) after_each();
            }
        }
        if (!any) continue;
        statistics.write_group(group.first, group.last, plan.instance_selected, plan.replications, outputs.files);
        ++groups_written;
    }
    return groups_written;
}

void report_whole_run(const experiment_plan& plan, report_target target, report_outputs outputs,
                      const record_source& record_at, const std::function<void()>& after_each) {
    run_statistics statistics;
    const int groups_written = report_plan(plan, target, outputs, statistics, record_at, after_each);
    if (groups_written > 0) write_closing_line(statistics.sums(), groups_written, outputs.files);
}

}  // namespace fsb

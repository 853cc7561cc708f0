#include "harness/experiment_driver.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "harness/experiment_options.hpp"
#include "harness/replication_result.hpp"
#include "harness/result_check.hpp"
#include "harness/result_files.hpp"
#include "harness/run_clock.hpp"
#include "harness/run_statistics.hpp"
#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"

namespace fsb {

namespace {

struct group_range {
    std::int32_t first;
    std::int32_t last;
};

// The best replication of the instance being reported; ties keep the earlier
// replication.
struct instance_best {
    flowtime_t flowtime;
    sequence best_sequence;
};

void print_console_line(const replication_record& record) {
    std::printf("\n%3d,%2d,%8d,%8d,%8d,%8.3f", record.job_count, record.machine_count, record.replication,
                record.instance_id, record.best_flowtime, record.rpd);
    // The line break leads, so without a flush the newest result would wait
    // in the buffer until the next replication ends.
    std::fflush(stdout);
}

// Reports one replication; records arrive in (instance, replication) order.
void report_replication(const replication_record& record, instance_best& best) {
    if (!record.check_passed) append_error_record(record.job_count, record.machine_count, record.best_flowtime);
    replication_time_to_best[record.instance_id][record.replication] = record.time_to_best;
    replication_total_time[record.instance_id][record.replication] = record.total_time;
    replication_rpd[record.instance_id][record.replication] = record.rpd;
    if (record.replication == 0) best.flowtime = NO_VALUE;
    if (record.best_flowtime < best.flowtime) {
        best.flowtime = record.best_flowtime;
        std::copy_n(record.best_sequence, record.job_count, best.best_sequence);
    }
    print_console_line(record);
    if (record.replication == experiment_settings.replications - 1)
        append_permutation_record(record.job_count, record.machine_count, best.flowtime, best.best_sequence);
}

// Runs the groups in order and returns how many had a selected instance.
int run_groups(const std::vector<group_range>& groups, replication_step step) {
    replication_record record;
    instance_best best;
    int groups_run = 0;
    for (const group_range& group : groups) {
        bool any = false;
        for (std::int32_t id = group.first; id <= group.last; ++id) {
            if (!experiment_settings.instance_selected[id]) continue;
            any = true;
            for (int r = 0; r < experiment_settings.replications; ++r) {
                run_replication(id, r, step, record);
                report_replication(record, best);
            }
        }
        if (!any) continue;
        write_group_statistics(group.first, group.last, experiment_settings.instance_selected,
                               experiment_settings.replications);
        ++groups_run;
    }
    return groups_run;
}

}  // namespace

double relative_percent_deviation(flowtime_t flowtime, std::int32_t reference) {
    return static_cast<double>(flowtime - reference) * 100.0 / static_cast<double>(reference);
}

void run_replication(std::int32_t instance_id, int replication, replication_step step, replication_record& record) {
    fsb::srand(static_cast<std::uint32_t>(FIRST_SEED + replication));
    // The budget runs from before the instance is loaded: loading and the
    // whole construction count against it.
    run_start_tick = current_tick();
    load_instance(instance_id);
    time_limit_ms = static_cast<double>(machine_count * job_count) * experiment_settings.time_factor;
    step();
    record.check_passed = check_best_solution();
    record.time_to_best = (best_found_tick - run_start_tick) / 1000.0;
    record.total_time = (current_tick() - run_start_tick) / 1000.0;
    record.rpd = relative_percent_deviation(best_flowtime, reference_flowtime);
    record.instance_id = instance_id;
    record.replication = replication;
    record.job_count = job_count;
    record.machine_count = machine_count;
    record.reference_flowtime = reference_flowtime;
    record.budget_ms = time_limit_ms;
    record.best_flowtime = best_flowtime;
    std::copy_n(best_sequence, job_count, record.best_sequence);
}

void run_group(std::int32_t first, std::int32_t last, replication_step step) { run_groups({{first, last}}, step); }

void run_all(replication_step step) {
    std::fill(std::begin(summary_sums), std::end(summary_sums), 0.0);
    std::vector<group_range> groups;
    for (std::int32_t g = 0; g < GROUP_COUNT; ++g) groups.push_back({10 * g, 10 * g + 9});
    const int groups_run = run_groups(groups, step);
    if (groups_run > 0) write_closing_statistics(groups_run);
}

}  // namespace fsb

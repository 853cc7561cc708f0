#include "experiment/result_report.hpp"

#include <algorithm>
#include <memory>
#include <span>

#include "experiment/text_format.hpp"

namespace fsb {

namespace {

// The best replication of the instance being reported; ties keep the earlier
// replication. One whose check failed is never the best of one that passed.
struct instance_best {
    flowtime_t flowtime = NO_VALUE;
    bool passed = false;
    std::vector<job_t> best_sequence;
};

// A deviation from the best of the run is marked with a '*' right after it,
// so that no reader takes it for one from a published reference.
void print_console_line(const replication_record& record, std::int32_t number, double rpd, bool against_run_best,
                        report_outputs outputs) {
    if (outputs.console == nullptr) return;
    outputs.progress.hide();
    // Every value keeps its field's width where it fits it; one that does
    // not gets a space in front, so that it never runs into the comma
    // before it (a flowtime of 10^9, a deviation of 10^5 %).
    std::string line;
    append_format(line, "\n%3d,%2d,%8d,%8d,", record.job_count, record.machine_count, record.replication, number);
    append_format(line, record.best_flowtime > 99999999 ? " %d," : "%8d,", record.best_flowtime);
    std::string deviation;
    append_format(deviation, "%8.3f", rpd);
    line += (deviation.size() > 8 ? " " : "") + deviation + (against_run_best ? "*" : "");
    outputs.console->write(line, outputs.files);
}

// The instance's number is the plan's: a summary numbers the instances of
// its rows by their place among the instances it was given.
void report_replication(const replication_record& record, std::int32_t number, double rpd, bool against_run_best,
                        report_target target, int replications, report_outputs outputs, run_statistics& statistics,
                        instance_best& best) {
    if (target == report_target::run && !record.check_passed)
        outputs.files.append_error_record(record.job_count, record.machine_count, record.best_flowtime);
    if (record.check_passed) statistics.record(number, rpd, record.time_to_best, record.total_time);
    // The first replication is the best so far whatever its value (a row
    // read back may hold the empty-value sentinel); later ones must be
    // strictly better. A failed result (not a permutation, or a flowtime
    // that is not its value) stands only while no replication has passed.
    const bool better = record.check_passed ? !best.passed || record.best_flowtime < best.flowtime
                                            : !best.passed && record.best_flowtime < best.flowtime;
    if (record.replication == 0 || better) {
        best.flowtime = record.best_flowtime;
        best.passed = record.check_passed;
        best.best_sequence = record.best_sequence;
    }
    if (target == report_target::run) print_console_line(record, number, rpd, against_run_best, outputs);
    if (record.replication == replications - 1)
        outputs.files.append_permutation_record(record.job_count, record.machine_count, best.flowtime,
                                                best.best_sequence.data());
}

// Reports the replications of one instance, tasks first.. of the plan.
// With a reference each is reported as soon as it is there; without one
// the deviation is from the best of them all, so none is reported before
// the last is known. Returns false when one of them never finishes.
bool report_instance(const numbered_instance& entry, std::size_t first, const experiment_plan& plan,
                     report_target target, report_outputs outputs, run_statistics& statistics,
                     const record_source& record_at, const std::function<void()>& after_each) {
    instance_best best;
    const std::optional<flowtime_t>& reference = entry.inst.reference();
    std::vector<const replication_record*> records(static_cast<std::size_t>(plan.replications), nullptr);
    // Without a reference the deviations are from the best replication
    // whose check passed (from the best of all only when none passed).
    flowtime_t run_best = NO_VALUE;
    if (!reference) {
        flowtime_t best_of_all = NO_VALUE;
        for (int r = 0; r < plan.replications; ++r) {
            records[r] = record_at(first + r);
            if (records[r] == nullptr) return false;
            best_of_all = std::min(best_of_all, records[r]->best_flowtime);
            if (records[r]->check_passed) run_best = std::min(run_best, records[r]->best_flowtime);
        }
        if (run_best == NO_VALUE) run_best = best_of_all;
        statistics.mark_without_reference(entry.number);
    }
    for (int r = 0; r < plan.replications; ++r) {
        const replication_record* record = reference ? record_at(first + r) : records[r];
        if (record == nullptr) return false;
        const double rpd = relative_percent_deviation(record->best_flowtime, reference ? *reference : run_best);
        report_replication(*record, entry.number, rpd, !reference, target, plan.replications, outputs, statistics,
                           best);
        if (after_each) after_each();
    }
    return true;
}

}  // namespace

double relative_percent_deviation(flowtime_t flowtime, flowtime_t reference) {
    if (reference == 0 && flowtime == 0) return 0.0;
    return static_cast<double>(flowtime - reference) * 100.0 / static_cast<double>(reference);
}

experiment_plan plan_of(const experiment_instances& instances, int replications) {
    experiment_plan plan;
    for (const numbered_instance& entry : instances.entries()) plan.instances.push_back(&entry);
    plan.groups = instances.groups();
    plan.number_count = instances.number_count();
    plan.replications = replications;
    return plan;
}

std::vector<replication_task> plan_tasks(const experiment_plan& plan) {
    std::vector<replication_task> tasks;
    for (std::size_t i = 0; i < plan.instances.size(); ++i)
        for (int r = 0; r < plan.replications; ++r) tasks.push_back({i, r});
    return tasks;
}

report_outcome report_plan(const experiment_plan& plan, report_target target, report_outputs outputs,
                           run_statistics& statistics, const record_source& record_at,
                           const std::function<void()>& after_each) {
    // One flag per number: the instances of the plan, whose statistics count.
    const auto ran = std::make_unique<bool[]>(static_cast<std::size_t>(plan.number_count));
    for (const numbered_instance* entry : plan.instances) ran[static_cast<std::size_t>(entry->number)] = true;
    const std::span<const bool> planned(ran.get(), static_cast<std::size_t>(plan.number_count));
    std::size_t next = 0;  // the next planned instance
    report_outcome outcome{0, true};
    for (const group_range& group : plan.groups) {
        bool any = false;
        for (; next < plan.instances.size() && plan.instances[next]->number <= group.last; ++next) {
            any = true;
            const std::size_t first_task = next * static_cast<std::size_t>(plan.replications);
            if (!report_instance(*plan.instances[next], first_task, plan, target, outputs, statistics, record_at,
                                 after_each)) {
                outcome.complete = false;
                return outcome;
            }
        }
        if (!any) continue;
        if (statistics.write_group(group.first, group.last, planned, outputs.files)) ++outcome.groups_written;
    }
    return outcome;
}

report_outcome report_whole_run(const experiment_plan& plan, report_target target, report_outputs outputs,
                                const record_source& record_at, const std::function<void()>& after_each) {
    run_statistics statistics(static_cast<std::size_t>(plan.number_count));
    const report_outcome outcome = report_plan(plan, target, outputs, statistics, record_at, after_each);
    if (outcome.complete && outcome.groups_written > 0)
        write_closing_line(statistics.sums(), outcome.groups_written, outputs.files);
    return outcome;
}

}  // namespace fsb

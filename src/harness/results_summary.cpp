#include "harness/results_summary.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

#include "harness/command_line.hpp"
#include "harness/experiment_options.hpp"
#include "harness/progress_line.hpp"
#include "harness/result_check.hpp"
#include "harness/result_report.hpp"
#include "harness/results_table.hpp"
#include "harness/text_format.hpp"

namespace fsb {

namespace {

struct row_origin {
    std::size_t file;  // index into the files given
    int line;          // 1-based
};

// The budget a row was run under: its clock, the time factor (budget per
// job and machine) and the iteration budget (0: the clock).
struct run_budget {
    std::string clock;
    double time_factor;
    std::int32_t iterations;
};

run_budget budget_of(const results_row_values& row) {
    const replication_record& record = row.record;
    return {row.clock,
            record.budget_ms / static_cast<double>(static_cast<std::int64_t>(record.job_count) * record.machine_count),
            row.iterations};
}

// Rows of one summary must come from runs under the same budget: the files
// then read as one run would have written them. The factor is recovered by
// a division, so it is compared to a relative 1e-12, far below any factor
// a user would set apart.
bool same_budget(const run_budget& a, const run_budget& b) {
    return a.clock == b.clock && a.iterations == b.iterations &&
           std::fabs(a.time_factor - b.time_factor) <= 1e-12 * a.time_factor;
}

std::string budget_text(const run_budget& budget) {
    std::string text = "--time-factor ";
    append_format(text, "%g", budget.time_factor);
    if (budget.iterations > 0) text += " --iterations " + std::to_string(budget.iterations);
    if (budget.clock != "wall") text += " --clock " + budget.clock;
    return text;
}

// What the rows read say of one instance.
struct instance_rows {
    int record_index[MAX_REPLICATIONS];  // -1: no row
    row_origin origin[MAX_REPLICATIONS];
    row_origin first_row;
    unsigned replication_mask = 0;
    std::optional<flowtime_t> reference;  // the one its rows carry
};

struct summary_input {
    std::vector<replication_record> records;
    std::vector<instance_rows> instances;  // per entry of the instance set
    run_budget budget;                     // of the first row read
    row_origin budget_row;                 // that row
};

std::string where(const std::vector<std::string>& inputs, row_origin at) {
    return inputs[at.file] + ":" + std::to_string(at.line);
}

std::string mask_text(unsigned mask) {
    std::string text;
    for (int r = 0; r < MAX_REPLICATIONS; ++r)
        if (mask & (1u << r)) text += (text.empty() ? "" : " ") + std::to_string(r);
    return "{" + text + "}";
}

// A benchmark instance by its id, as runs print it; a file instance by name.
std::string label(const numbered_instance& entry) {
    return "instance " + (entry.inst.benchmark_id() >= 0 ? std::to_string(entry.number) : entry.inst.name());
}

std::string optional_text(const std::optional<flowtime_t>& value) {
    return value ? std::to_string(*value) : std::string("none");
}

// The entry a row is of, or none with problem saying why.
std::optional<std::size_t> entry_of(const experiment_instances& instances, const replication_record& record,
                                    std::string& problem) {
    if (instances.from_files()) {
        const std::optional<std::size_t> index = instances.index_named(record.instance_name);
        if (!index) problem = "instance " + record.instance_name + " is not one of the --instance-file instances";
        return index;
    }
    if (record.instance_id >= INSTANCE_COUNT || record.instance_name != benchmark_name(record.instance_id)) {
        problem = "instance " + std::to_string(record.instance_id) + " " + record.instance_name +
                  " is not a benchmark instance (ids 0-149, named ta001 to tb150); give the files of other "
                  "instances with --instance-file";
        return std::nullopt;
    }
    return instances.index_named(record.instance_name);
}

// The row against its instance: size, reference, and the flowtime the
// permutation gives, which must agree with the row's check (a row of the
// older layout, which kept none, is checked here).
bool check_against(const numbered_instance& entry, results_row_values& row, std::string& problem) {
    const instance& inst = entry.inst;
    replication_record& record = row.record;
    if (record.job_count != inst.jobs() || record.machine_count != inst.machines()) {
        problem = "jobs and machines are not those of the instance";
        return false;
    }
    if (inst.benchmark_id() >= 0 && record.reference != inst.reference()) {
        problem = "reference is not that of the instance";
        return false;
    }
    const std::optional<flowtime_t> value = permutation_flowtime(inst, record.best_sequence);
    const bool passes = value == record.best_flowtime;
    if (!row.check_given) {
        record.check_passed = passes;
        return true;
    }
    if (record.check_passed && !value)
        problem = "check is pass, but the permutation is not an order of the jobs 0-" + std::to_string(inst.jobs() - 1);
    else if (record.check_passed && !passes)
        problem = "flowtime " + std::to_string(record.best_flowtime) + " is not the permutation's total flowtime " +
                  std::to_string(*value);
    else if (!record.check_passed && passes)
        problem = "check is fail, but flowtime " + std::to_string(record.best_flowtime) +
                  " is the permutation's total flowtime";
    else
        return true;
    return false;
}

}  // namespace

int summarize_results(const std::vector<std::string>& inputs, const std::string& program_name,
                      experiment_instances& instances, result_files& outputs,
                      const std::function<void()>& before_writing) {
    summary_input input;
    input.instances.resize(instances.entries().size());
    for (instance_rows& rows : input.instances)
        for (int& index : rows.record_index) index = -1;

    for (std::size_t f = 0; f < inputs.size(); ++f) {
        std::ifstream in(inputs[f], std::ios::binary);
        if (!in) return reject_input(program_name, "cannot read " + inputs[f] + ": " + std::strerror(errno));
        std::optional<results_layout> layout;  // the file's header's; none: told row by row
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (const std::optional<results_layout> header = header_layout(line)) {
                layout = header;
                continue;
            }
            const row_origin at{f, number};
            results_row_values row;
            std::string problem;
            const auto reject = [&] { return reject_input(program_name, where(inputs, at) + ": " + problem); };
            if (!parse_results_row(line, program_name, layout, row, problem)) return reject();
            const std::optional<std::size_t> index = entry_of(instances, row.record, problem);
            if (!index) return reject();
            const numbered_instance& entry = instances.entries()[*index];
            if (!check_against(entry, row, problem)) return reject();
            const run_budget budget = budget_of(row);
            if (input.records.empty()) {
                input.budget = budget;
                input.budget_row = at;
            } else if (!same_budget(budget, input.budget)) {
                return reject_input(program_name, where(inputs, at) + ": run with " + budget_text(budget) + ", but " +
                                                      where(inputs, input.budget_row) + " with " +
                                                      budget_text(input.budget));
            }
            instance_rows& rows = input.instances[*index];
            const int r = row.record.replication;
            if (rows.record_index[r] >= 0)
                return reject_input(program_name, where(inputs, at) + ": " + label(entry) + " replication " +
                                                      std::to_string(r) + " again, first at " +
                                                      where(inputs, rows.origin[r]));
            if (rows.replication_mask == 0) {
                rows.first_row = at;
                rows.reference = row.record.reference;
            } else if (rows.reference != row.record.reference) {
                return reject_input(program_name, where(inputs, at) + ": reference " +
                                                      optional_text(row.record.reference) + " of " + label(entry) +
                                                      " differs from " + optional_text(rows.reference) + " at " +
                                                      where(inputs, rows.first_row));
            }
            rows.replication_mask |= 1u << r;
            rows.record_index[r] = static_cast<int>(input.records.size());
            rows.origin[r] = at;
            input.records.push_back(std::move(row.record));
        }
        if (in.bad()) return reject_input(program_name, "cannot read " + inputs[f] + ": " + std::strerror(errno));
    }

    int replications = 0;
    std::optional<std::size_t> model;  // the first instance with rows: the others must match it
    std::vector<std::size_t> planned;  // the entries with rows, in order
    for (std::size_t i = 0; i < input.instances.size(); ++i) {
        const instance_rows& rows = input.instances[i];
        if (rows.replication_mask == 0) continue;
        planned.push_back(i);
        if (!model) {
            model = i;
            const unsigned mask = rows.replication_mask;
            // A run makes replications 0..R-1; a gap means rows are missing.
            if ((mask & (mask + 1)) != 0)
                return reject_input(program_name, where(inputs, rows.first_row) + ": " +
                                                      label(instances.entries()[i]) + " has replications " +
                                                      mask_text(mask) + ", not 0 to R-1");
            while (mask >> replications) ++replications;
        } else if (rows.replication_mask != input.instances[*model].replication_mask) {
            return reject_input(program_name, where(inputs, rows.first_row) + ": " + label(instances.entries()[i]) +
                                                  " has replications " + mask_text(rows.replication_mask) + " but " +
                                                  label(instances.entries()[*model]) + " has " +
                                                  mask_text(input.instances[*model].replication_mask));
        }
    }
    if (!model) return reject_input(program_name, "no result rows to summarize");

    // A file instance without a reference of its own takes the one its
    // rows carry: the run they came from was measured against it.
    for (const std::size_t i : planned)
        if (!instances.entries()[i].inst.reference() && input.instances[i].reference)
            instances.set_reference(i, input.instances[i].reference);

    before_writing();
    experiment_plan plan;
    for (const std::size_t i : planned) plan.instances.push_back(&instances.entries()[i]);
    plan.groups = instances.groups();
    plan.number_count = instances.number_count();
    plan.replications = replications;
    const std::vector<replication_task> tasks = plan_tasks(plan);
    progress_line no_progress(false);  // a summary prints no console lines
    report_whole_run(plan, report_target::summary, {outputs, no_progress},
                     [&](std::size_t i) -> const replication_record* {
                         const replication_task& task = tasks[i];
                         const instance_rows& rows = input.instances[planned[task.instance]];
                         return &input.records[static_cast<std::size_t>(rows.record_index[task.replication])];
                     });
    return outputs.output_failed() ? 1 : 0;
}

}  // namespace fsb

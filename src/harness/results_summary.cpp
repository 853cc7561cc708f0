#include "harness/results_summary.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "harness/command_line.hpp"
#include "harness/experiment_options.hpp"
#include "harness/progress_line.hpp"
#include "harness/result_report.hpp"
#include "harness/results_table.hpp"
#include "harness/text_format.hpp"

namespace fsb {

namespace {

struct row_origin {
    std::size_t file;  // index into the files given
    int line;          // 1-based
};

// The budget a row was run under: the time factor (budget per job and
// machine) and the iteration budget (0: the clock).
struct run_budget {
    double time_factor;
    std::int32_t iterations;
};

run_budget budget_of(const replication_record& record, std::int32_t iterations) {
    return {record.budget_ms / static_cast<double>(record.job_count * record.machine_count), iterations};
}

// Rows of one summary must come from runs under the same budget: the files
// then read as one run would have written them. The factor is recovered by
// a division, so it is compared to a relative 1e-12, far below any factor
// a user would set apart.
bool same_budget(const run_budget& a, const run_budget& b) {
    return a.iterations == b.iterations && std::fabs(a.time_factor - b.time_factor) <= 1e-12 * a.time_factor;
}

std::string budget_text(const run_budget& budget) {
    std::string text = "--time-factor ";
    append_format(text, "%g", budget.time_factor);
    return text + (budget.iterations > 0 ? " --iterations " + std::to_string(budget.iterations) : "");
}

struct summary_input {
    std::vector<replication_record> records;
    int record_index[INSTANCE_COUNT][MAX_REPLICATIONS];  // -1: no row
    row_origin origin[INSTANCE_COUNT][MAX_REPLICATIONS];
    row_origin first_row[INSTANCE_COUNT];  // the instance's first row read
    unsigned replication_mask[INSTANCE_COUNT] = {};
    run_budget budget;      // of the first row read
    row_origin budget_row;  // that row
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

}  // namespace

int summarize_results(const std::vector<std::string>& inputs, const std::string& program_name, result_files& outputs,
                      const std::function<void()>& before_writing) {
    summary_input input;
    for (auto& row : input.record_index)
        for (int& index : row) index = -1;

    for (std::size_t f = 0; f < inputs.size(); ++f) {
        std::ifstream in(inputs[f], std::ios::binary);
        if (!in) return reject_input(program_name, "cannot read " + inputs[f] + ": " + std::strerror(errno));
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line == RESULTS_HEADER) continue;
            const row_origin at{f, number};
            replication_record record;
            std::int32_t iterations = 0;
            std::string problem;
            if (!parse_results_row(line, program_name, record, iterations, problem))
                return reject_input(program_name, where(inputs, at) + ": " + problem);
            const run_budget budget = budget_of(record, iterations);
            if (input.records.empty()) {
                input.budget = budget;
                input.budget_row = at;
            } else if (!same_budget(budget, input.budget)) {
                return reject_input(program_name, where(inputs, at) + ": run with " + budget_text(budget) + ", but " +
                                                      where(inputs, input.budget_row) + " with " +
                                                      budget_text(input.budget));
            }
            const std::int32_t id = record.instance_id;
            const int r = record.replication;
            if (input.record_index[id][r] >= 0)
                return reject_input(program_name, where(inputs, at) + ": instance " + std::to_string(id) +
                                                      " replication " + std::to_string(r) + " again, first at " +
                                                      where(inputs, input.origin[id][r]));
            if (input.replication_mask[id] == 0) input.first_row[id] = at;
            input.replication_mask[id] |= 1u << r;
            input.record_index[id][r] = static_cast<int>(input.records.size());
            input.origin[id][r] = at;
            input.records.push_back(record);
        }
        if (in.bad()) return reject_input(program_name, "cannot read " + inputs[f] + ": " + std::strerror(errno));
    }

    experiment_plan plan;
    plan.replications = 0;
    int model = -1;  // the lowest instance with rows: the others must match it
    for (std::int32_t id = 0; id < INSTANCE_COUNT; ++id) {
        plan.instance_selected[id] = input.replication_mask[id] != 0;
        if (!plan.instance_selected[id]) continue;
        if (model < 0) {
            model = id;
            const unsigned mask = input.replication_mask[id];
            // A run makes replications 0..R-1; a gap means rows are missing.
            if ((mask & (mask + 1)) != 0)
                return reject_input(program_name, where(inputs, input.first_row[id]) + ": instance " +
                                                      std::to_string(id) + " has replications " + mask_text(mask) +
                                                      ", not 0 to R-1");
            while (mask >> plan.replications) ++plan.replications;
        } else if (input.replication_mask[id] != input.replication_mask[model]) {
            return reject_input(program_name, where(inputs, input.first_row[id]) + ": instance " +
                                                  std::to_string(id) + " has replications " +
                                                  mask_text(input.replication_mask[id]) + " but instance " +
                                                  std::to_string(model) + " has " +
                                                  mask_text(input.replication_mask[model]));
        }
    }
    if (model < 0) return reject_input(program_name, "no result rows to summarize");

    before_writing();
    plan.groups = benchmark_groups();
    const std::vector<replication_task> tasks = plan_tasks(plan);
    progress_line no_progress(false);  // a summary prints no console lines
    report_whole_run(plan, report_target::summary, {outputs, no_progress},
                     [&](std::size_t i) -> const replication_record& {
                         const replication_task& task = tasks[i];
                         return input.records[static_cast<std::size_t>(
                             input.record_index[task.instance_id][task.replication])];
                     });
    return outputs.output_failed() ? 1 : 0;
}

}  // namespace fsb

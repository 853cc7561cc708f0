#include "results/results_summary.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "experiment/command_line.hpp"
#include "experiment/progress_line.hpp"
#include "experiment/result_report.hpp"
#include "results/results_csv.hpp"
#include "results/results_reader.hpp"
#include "results/same_parameters.hpp"

namespace fsb {

namespace {

// Rows of one summary must come from runs under the same budget: the files
// then read as one run would have written them. The factor is recovered by
// a division, so it is compared to a relative 1e-12, far below any factor
// a user would set apart.
bool same_budget(const run_budget& a, const run_budget& b) {
    return a.clock == b.clock && a.iterations == b.iterations &&
           std::fabs(a.time_factor - b.time_factor) <= 1e-12 * a.time_factor;
}

// "0 2 3-5": replications as a run numbers them.
std::string replications_text(const std::vector<int>& replications) {
    std::string text;
    for (std::size_t k = 0; k < replications.size();) {
        std::size_t last = k;
        while (last + 1 < replications.size() && replications[last + 1] == replications[last] + 1) ++last;
        text += (text.empty() ? "" : " ") + std::to_string(replications[k]);
        if (last > k) text += "-" + std::to_string(replications[last]);
        k = last + 1;
    }
    return text;
}

inline constexpr std::size_t LISTED_INSTANCES = 10;

// The replications 0..replications-1 that instances' rows lack: how many,
// and the first LISTED_INSTANCES instances with theirs ("instance 3: 1 4").
struct lacking_replications {
    std::size_t missing = 0;
    std::size_t instances = 0;
    std::string listed;
    std::vector<std::size_t> entries;  // the instances that lack some

    lacking_replications(const results_rows& rows, const experiment_instances& set, int replications,
                         bool with_rows_only) {
        for (std::size_t i = 0; i < rows.instances.size(); ++i) {
            const unsigned mask = rows.instances[i].replication_mask;
            if (with_rows_only && mask == 0) continue;
            std::vector<int> lacking;
            for (int r = 0; r < replications; ++r)
                if (!(mask & (1u << r))) lacking.push_back(r);
            if (lacking.empty()) continue;
            missing += lacking.size();
            entries.push_back(i);
            if (++instances <= LISTED_INSTANCES)
                listed +=
                    (listed.empty() ? "" : "; ") + instance_label(set.entries()[i]) + ": " + replications_text(lacking);
        }
        if (instances > LISTED_INSTANCES) listed += "; and " + std::to_string(instances - LISTED_INSTANCES) + " more";
    }
};

// An instance with some rows lacks the replications below the highest any
// instance has: the run that wrote them was stopped before its end. Says
// which, and how to finish it; empty when nothing is missing.
std::string missing_replications(const results_rows& rows, const experiment_instances& instances, int replications) {
    const lacking_replications lacking(rows, instances, replications, true);
    if (lacking.missing == 0) return {};
    std::vector<std::string> files;  // that hold rows of the instances that lack some, in the order given
    for (std::size_t f = 0; f < rows.files.size(); ++f) {
        bool holds = false;
        for (const std::size_t i : lacking.entries)
            for (int r = 0; r < MAX_REPLICATIONS; ++r)
                holds = holds || (rows.instances[i].record_index[r] >= 0 && rows.instances[i].origin[r].file == f);
        if (holds && std::find(files.begin(), files.end(), rows.files[f]) == files.end())
            files.push_back(rows.files[f]);
    }
    std::string written_by;
    for (const std::string& file : files) written_by += (written_by.empty() ? "" : ", ") + file;
    return "incomplete: " + std::to_string(lacking.missing) +
           (lacking.missing == 1 ? " replication" : " replications") + " missing (of 0-" +
           std::to_string(replications - 1) + " per instance): " + lacking.listed +
           "; the rows of these instances are in " + written_by +
           ": add the results file that holds the missing ones (another share's or slice's), or finish the run "
           "that was to write them with its options and --resume, then summarize";
}

// The pairs of the run (every instance of the set, replications
// 0..replications-1) that no row holds: a share or a slice that wrote
// nothing, or not all it should have. Empty when there is none.
std::string missing_pairs(const results_rows& rows, const experiment_instances& instances, int replications) {
    const lacking_replications lacking(rows, instances, replications, false);
    if (lacking.missing == 0) return {};
    return "missing: " + std::to_string(lacking.missing) + " (instance, replication) " +
           (lacking.missing == 1 ? "pair" : "pairs") + " of the run no row holds: " + lacking.listed +
           "; run the shares or slices that lack them (with --resume), then summarize";
}

}  // namespace

int summarize_results(const std::vector<std::string>& inputs, const experiment_options& options,
                      experiment_instances& instances, output_files& outputs,
                      const std::function<void()>& before_writing) {
    const std::string& program_name = options.program_name;
    std::optional<results_row_values> first;  // the first row read, without its record's sequence
    std::string first_row;
    results_rows rows;
    // Every row ran as the first one did: one budget, one first seed, one
    // setting of the parameters.
    const row_rule same_as_first = [&](const results_row_values& row, const numbered_instance&,
                                       row_origin at) -> std::string {
        if (!first) {
            first = row;
            first_row = rows.where(at);
            return {};
        }
        const run_budget budget = budget_of(row);
        if (!same_budget(budget, budget_of(*first)))
            return "run with " + budget_text(budget) + ", but " + first_row + " with " + budget_text(budget_of(*first));
        if (row.first_seed != first->first_seed)
            return "run with --first-seed " + std::to_string(row.first_seed) + ", but " + first_row + " with " +
                   std::to_string(first->first_seed);
        if (!same_parameters(row.record.parameters, first->record.parameters))
            return "run with the parameters " + row.record.parameters + ", but " + first_row + " with " +
                   first->record.parameters;
        return {};
    };
    std::vector<std::string> warnings;
    std::string fault;
    try {
        read_results_rows(inputs, program_name, options.default_parameters_text, instances, same_as_first, false, rows,
                          warnings);
    } catch (const results_error& error) {
        fault = error.what();
    }
    for (const std::string& warning : warnings) outputs.report_warning(warning);
    if (!fault.empty()) return reject_input(program_name, fault);

    int replications = 0;
    std::vector<std::size_t> planned;  // the entries with rows, in order
    for (std::size_t i = 0; i < rows.instances.size(); ++i) {
        const unsigned mask = rows.instances[i].replication_mask;
        if (mask == 0 && !options.summary_of_run) continue;
        planned.push_back(i);
        while (mask >> replications) ++replications;
    }
    if (options.replications_given) {
        if (replications > options.replications)
            return reject_input(program_name, "the rows hold replications up to " + std::to_string(replications - 1) +
                                                  ", more than --replications " + std::to_string(options.replications));
        replications = options.replications;
    }
    if (planned.empty() || replications == 0) return reject_input(program_name, "no result rows to summarize");
    if (options.summary_of_run)
        if (const std::string missing = missing_pairs(rows, instances, replications); !missing.empty())
            return reject_input(program_name, missing);
    if (const std::string missing = missing_replications(rows, instances, replications); !missing.empty())
        return reject_input(program_name, missing);

    // A file instance without a reference of its own takes the one its
    // rows carry: the run they came from was measured against it.
    for (const std::size_t i : planned)
        if (!instances.entries()[i].inst.reference() && rows.instances[i].reference)
            instances.set_reference(i, rows.instances[i].reference);

    before_writing();
    experiment_plan plan;
    for (const std::size_t i : planned) plan.instances.push_back(&instances.entries()[i]);
    plan.groups = instances.groups();
    plan.number_count = instances.number_count();
    plan.replications = replications;
    const std::vector<replication_task> tasks = plan_tasks(plan);
    progress_line no_progress(false);  // a summary prints no console lines
    report_whole_run(plan, report_target::summary, {outputs, no_progress},
                     [&](std::size_t i) { return rows.record(planned[tasks[i].instance], tasks[i].replication); });
    return outputs.output_failed() ? 1 : 0;
}

}  // namespace fsb

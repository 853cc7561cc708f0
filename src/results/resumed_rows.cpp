/*
 * Builds the rule a row must meet to belong to the run being resumed and passes it to
 * read_results_rows, which reads the results file. The rule gives an empty string for a row that
 * fits, otherwise a text saying what differs. When the run is one share of several, a map from
 * instance and replication to share is filled first, and the rule looks each row's pair up in it.
 * The caller gets the records only if reading ends without a results_error; otherwise it gets the
 * error's text.
 */
#include "results/resumed_rows.hpp"

#include <map>
#include <utility>

#include "experiment/replication_budget.hpp"
#include "experiment/run_shares.hpp"
#include "results/results_csv.hpp"
#include "results/results_reader.hpp"
#include "results/same_parameters.hpp"
#include "search/time_budget.hpp"

namespace fsb {

std::string read_resumed_rows(const experiment_options& options, const experiment_instances& instances,
                              std::vector<replication_record>& kept, std::vector<std::string>& warnings) {
    const run_budget own{budget_clock_name(options.clock), options.time_factor, options.iterations};
    // A share keeps only rows of its own pairs: a row of another share is
    // of another run's file, and would be counted and kept as this one's.
    std::map<std::pair<const numbered_instance*, int>, int> share_of_pair;
    // Without shares the map stays empty, and the share check in the rule then lets every pair
    // through.
    if (options.shares > 0) {
        const experiment_plan plan = plan_of(instances, options.replications);
        const std::vector<replication_task> tasks = plan_tasks(plan);
        const std::vector<int> share_of = share_of_tasks(plan, options.shares);
        // tasks and share_of run in parallel, both built from the one plan. The key holds the
        // instance's address, so a lookup finds the pair only through the same object, not through
        // an equal copy.
        for (std::size_t t = 0; t < tasks.size(); ++t)
            share_of_pair[{plan.instances[tasks[t].instance], tasks[t].replication}] = share_of[t];
    }
    // The budget is compared exactly: the run computes it the same way.
    const row_rule of_this_run = [&](const results_row_values& row, const numbered_instance& entry,
                                     row_origin) -> std::string {
        const replication_record& record = row.record;
        if (record.instance_id != entry.number)
            return instance_label(entry) + " is number " + std::to_string(entry.number) + " in this run, not " +
                   std::to_string(record.instance_id);
        // Replications count from 0: with --replications 10, replication 9 passes and 10 is
        // refused.
        if (record.replication >= options.replications)
            return "replication " + std::to_string(record.replication) + " is not one of this run's 0-" +
                   std::to_string(options.replications - 1) + " (--replications " +
                   std::to_string(options.replications) + ")";
        if (row.clock != own.clock || row.iterations != own.iterations ||
            record.budget_ms != replication_budget_ms(entry.inst.jobs(), entry.inst.machines(), options.time_factor))
            return "run with " + budget_text(budget_of(row)) + ", but this run has " + budget_text(own);
        // The map counts shares from 0, --share from 1: under --share 2/3 a pair must map to 1,
        // and one that maps to 2 is reported as share 3's.
        if (const auto found = share_of_pair.find({&entry, record.replication});
            found != share_of_pair.end() && found->second != options.share - 1)
            return "replication " + std::to_string(record.replication) + " of " + instance_label(entry) + " is share " +
                   std::to_string(found->second + 1) + "'s of " + std::to_string(options.shares) +
                   ", not one of this run's, --share " + std::to_string(options.share) + "/" +
                   std::to_string(options.shares) + ": resume each share with its own results file";
        if (row.first_seed != options.first_seed)
            return "run with --first-seed " + std::to_string(row.first_seed) + ", but this run has --first-seed " +
                   std::to_string(options.first_seed);
        if (!same_parameters(record.parameters, options.parameters_text))
            return "run with the parameters " + record.parameters + ", but this run has " + options.parameters_text;
        return {};
    };
    results_rows rows;
    try {
        read_results_rows({options.results_file}, options.program_name, options.default_parameters_text, instances,
                          of_this_run, true, rows, warnings);
    } catch (const results_error& fault) {
        return fault.what();
    }
    // Reached only after a complete read, so on a fault kept stays as the caller passed it.
    kept = std::move(rows.records);
    return {};
}

}  // namespace fsb

/*
 * Turns results files into checked records. read_results_rows takes each parsed row through
 * entry_of, which finds its instance, then check_against, which tests it against that instance,
 * then the caller's rule, and only then stores it. Records are kept in reading order, and each
 * instance holds indexes into them by replication, which results_rows::record looks up. The first
 * fault throws and leaves rows partly filled, so a caller that catches it must not use them.
 * budget_of and budget_text let a rule compare and name the budgets of two rows.
 */
#include "results/results_reader.hpp"

#include <utility>

#include "experiment/result_check.hpp"
#include "experiment/text_format.hpp"
#include "results/results_csv.hpp"

namespace fsb {

namespace {

std::string optional_text(const std::optional<flowtime_t>& value) {
    return value ? std::to_string(*value) : std::string("none");
}

// The entry a row is of, or none with problem saying why.
std::optional<std::size_t> entry_of(const experiment_instances& instances, const replication_record& record,
                                    std::string& problem) {
    // With instance files the name alone decides; the row's id is not compared, so a file may
    // stand at another place in the set than it did when the row was written.
    if (instances.from_files()) {
        const std::optional<std::size_t> index = instances.index_named(record.instance_name);
        if (!index) problem = "instance " + record.instance_name + " is not one of the --instance-file instances";
        return index;
    }
    // The range test comes first, so benchmark_name is asked only for ids below INSTANCE_COUNT;
    // negative ids were refused when the row was parsed.
    if (record.instance_id >= INSTANCE_COUNT || record.instance_name != benchmark_name(record.instance_id)) {
        problem = "instance " + std::to_string(record.instance_id) + " " + record.instance_name +
                  " is not a benchmark instance (ids 0-149, named ta001 to tb150); give the files of other "
                  "instances with --instance-file";
        return std::nullopt;
    }
    // A genuine benchmark instance may still be outside the set chosen for this run, which is a
    // different fault.
    const std::optional<std::size_t> index = instances.index_named(record.instance_name);
    if (!index) problem = "instance " + std::to_string(record.instance_id) + " is not one of the instances run";
    return index;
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
    // Only benchmark instances are held to their own reference here. For file instances
    // read_results_rows merely requires that all rows of one instance agree.
    if (inst.benchmark_id() >= 0 && record.reference != inst.reference()) {
        problem = "reference is not that of the instance";
        return false;
    }
    // An empty value compares unequal to any flowtime, so a sequence that is no order of the jobs
    // counts as not passing.
    const std::optional<flowtime_t> value = permutation_flowtime(inst, record.best_sequence);
    const bool passes = value == record.best_flowtime;
    // A row without a check column is never refused for a wrong flowtime: the outcome is recorded
    // as its check instead.
    if (!row.check_given) {
        record.check_passed = passes;
        return true;
    }
    // The empty value is handled first because the next branch dereferences it. A row that says
    // fail and does fail is consistent, and is accepted.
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

// Divides the budget by jobs times machines: 5000 ms for 20 jobs on 5 machines gives 5000 / 100 =
// 50. The cast widens the product before it is formed, so large sizes do not overflow an int.
// Parsed rows have at least one job and one machine, so the divisor is not zero.
run_budget budget_of(const results_row_values& row) {
    const replication_record& record = row.record;
    return {row.clock,
            record.budget_ms / static_cast<double>(static_cast<std::int64_t>(record.job_count) * record.machine_count),
            row.iterations};
}

// %g keeps six significant digits, which hides the rounding left by the division in budget_of;
// factors that differ only beyond them print alike. A budget without iterations and the wall clock
// are left out of the text.
std::string budget_text(const run_budget& budget) {
    std::string text = "--time-factor ";
    append_format(text, "%g", budget.time_factor);
    if (budget.iterations > 0) text += " --iterations " + std::to_string(budget.iterations);
    if (budget.clock != "wall") text += " --clock " + budget.clock;
    return text;
}

std::string instance_label(const numbered_instance& entry) {
    return "instance " + (entry.inst.benchmark_id() >= 0 ? std::to_string(entry.number) : entry.inst.name());
}

std::string results_rows::where(row_origin at) const { return files[at.file] + ":" + std::to_string(at.line); }

// Neither argument is range-checked: instance must be an entry of the set and replication below
// MAX_REPLICATIONS. The pointer goes into records, so it lasts only until that vector grows or is
// cleared.
const replication_record* results_rows::record(std::size_t instance, int replication) const {
    const int index = instances[instance].record_index[replication];
    return index < 0 ? nullptr : &records[static_cast<std::size_t>(index)];
}

void read_results_rows(const std::vector<std::string>& files, const std::string& program,
                       const std::string& default_parameters, const experiment_instances& instances,
                       const row_rule& rule, bool missing_is_empty, results_rows& rows,
                       std::vector<std::string>& warnings) {
    // Set before any row is read, because where() looks file names up here and the rule may call
    // it during the reading.
    rows.files = files;
    rows.records.clear();
    rows.instances.assign(instances.entries().size(), instance_rows{});
    // 0 is a valid index into records, so an absent row needs -1.
    for (instance_rows& entry_rows : rows.instances)
        for (int& index : entry_rows.record_index) index = -1;

    for (std::size_t f = 0; f < files.size(); ++f) {
        const results_file file = read_results_file(files[f], missing_is_empty);
        // Passed on before the file's rows are checked, so the caller has them even if a row below
        // throws.
        warnings.insert(warnings.end(), file.warnings.begin(), file.warnings.end());
        for (const results_line& line : file.rows) {
            const row_origin at{f, line.number};
            results_row_values row = parse_results_row(file, line, program, default_parameters);
            std::string problem;
            // Captures problem by reference, so the error carries the text problem holds when
            // fault is called.
            const auto fault = [&] { return results_error(files[f], line.number, problem); };
            const std::optional<std::size_t> index = entry_of(instances, row.record, problem);
            if (!index) throw fault();
            const numbered_instance& entry = instances.entries()[*index];
            if (!check_against(entry, row, problem)) throw fault();
            // The rule runs before the duplicate and reference tests and before the row is stored,
            // so it can see a row that is refused afterwards.
            problem = rule(row, entry, at);
            if (!problem.empty()) throw fault();
            instance_rows& entry_rows = rows.instances[*index];
            const int r = row.record.replication;
            // The indexes persist across files, so a pair repeated in a second file is caught just
            // like one repeated in the same file.
            if (entry_rows.record_index[r] >= 0) {
                problem = instance_label(entry) + " replication " + std::to_string(r) + " again, first at " +
                          rows.where(entry_rows.origin[r]);
                throw fault();
            }
            // An empty mask marks the instance's first row, which sets the reference for the rest.
            // The optionals are compared whole, so a row without a reference also differs from one
            // with a number.
            if (entry_rows.replication_mask == 0) {
                entry_rows.first_row = at;
                entry_rows.reference = row.record.reference;
            } else if (entry_rows.reference != row.record.reference) {
                problem = "reference " + optional_text(row.record.reference) + " of " + instance_label(entry) +
                          " differs from " + optional_text(entry_rows.reference) + " at " +
                          rows.where(entry_rows.first_row);
                throw fault();
            }
            // Bit r stands for replication r: rows for 0, 2 and 3 give 1 + 4 + 8 = 13. Parsing
            // keeps r below MAX_REPLICATIONS.
            entry_rows.replication_mask |= 1u << r;
            // Takes the size before the push below, which is the index the record is about to get.
            // The record is moved from last, after its reference has been read.
            entry_rows.record_index[r] = static_cast<int>(rows.records.size());
            entry_rows.origin[r] = at;
            rows.records.push_back(std::move(row.record));
        }
    }
}

}  // namespace fsb

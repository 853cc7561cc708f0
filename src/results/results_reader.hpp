#pragma once
// Reading the rows of results files back as records, for a summary of them
// or for a run that resumes one. Every row is checked on its own (its fields, its seed, its
// deviation against its flowtime and reference), against its instance (its
// size, its reference, and the flowtime its permutation gives, as its check
// says) and against the reader's own rule (the budget it must have been run
// under); an (instance, replication) may have one row only, and an
// instance's rows one reference.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "experiment/experiment_instances.hpp"
#include "experiment/experiment_options.hpp"
#include "experiment/result_report.hpp"
#include "results/results_table.hpp"
#include "types.hpp"

namespace fsb {

struct row_origin {
    std::size_t file;  // index into the files read
    int line;          // 1-based
};

// The budget a row was run under: its clock, its time factor (budget per
// job and machine, recovered by a division) and its iteration budget (0:
// the clock).
struct run_budget {
    std::string clock;
    double time_factor;
    std::int32_t iterations;
};

run_budget budget_of(const results_row_values& row);

// The options that give the budget, as a run would be started with them:
// "--time-factor 50 --iterations 3 --clock cpu".
std::string budget_text(const run_budget& budget);

// What the rows say of one instance of the set.
struct instance_rows {
    int record_index[MAX_REPLICATIONS];  // into results_rows::records; -1: no row
    row_origin origin[MAX_REPLICATIONS];
    row_origin first_row;
    unsigned replication_mask = 0;
    std::optional<flowtime_t> reference;  // the one its rows carry
};

struct results_rows {
    std::vector<std::string> files;
    std::vector<replication_record> records;
    std::vector<instance_rows> instances;  // per entry of the instance set

    // "FILE:LINE".
    std::string where(row_origin at) const;
    // The record of an instance's replication, or null.
    const replication_record* record(std::size_t instance, int replication) const;
};

// The reader's own test of a row at a place, once it is known to be sound
// and of its instance: the problem, or empty.
using row_rule =
    std::function<std::string(const results_row_values& row, const numbered_instance& entry, row_origin at)>;

// A benchmark instance by its id, as runs print it; a file instance by name.
std::string instance_label(const numbered_instance& entry);

// Reads files (a missing one as empty when missing_is_empty) into rows
// through the results file reader. Throws results_error at the first fault;
// a torn last line adds a warning instead.
// Rows without a parameters column ran with default_parameters.
void read_results_rows(const std::vector<std::string>& files, const std::string& program,
                       const std::string& default_parameters, const experiment_instances& instances,
                       const row_rule& rule, bool missing_is_empty, results_rows& rows,
                       std::vector<std::string>& warnings);

}  // namespace fsb

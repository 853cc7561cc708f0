#pragma once
// The machine-readable results: one CSV row per replication, appended and
// handed to the system the moment the replication finishes (in completion
// order, so an interrupted run loses only the replications still running),
// with a header when the file is new or empty. A row is one write call, so
// it is never written in part.
//
// Files begun in an earlier layout (before the rows recorded their steps,
// their parameters, or their instance's name, clock and check) are read as
// they are, and a run appending to one continues it in that layout, so
// that every file holds rows of one layout under its header.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "experiment/output_files.hpp"
#include "experiment/result_report.hpp"
#include "results/appended_table.hpp"
#include "results/results_csv.hpp"

namespace fsb {

inline constexpr std::string_view RESULTS_HEADER =
    "program,instance,instance_name,replication,seed,jobs,machines,clock,budget_ms,iterations,steps,flowtime,"
    "reference,rpd,check,time_to_best_s,total_time_s,permutation,parameters";
// Written before the rows recorded the steps their searches completed.
inline constexpr std::string_view STEPLESS_RESULTS_HEADER =
    "program,instance,instance_name,replication,seed,jobs,machines,clock,budget_ms,iterations,flowtime,reference,rpd,"
    "check,time_to_best_s,total_time_s,permutation,parameters";
// Written before the rows recorded their parameters: they all ran with the
// program's defaults.
inline constexpr std::string_view PARAMETERLESS_RESULTS_HEADER =
    "program,instance,instance_name,replication,seed,jobs,machines,clock,budget_ms,iterations,flowtime,reference,rpd,"
    "check,time_to_best_s,total_time_s,permutation";
inline constexpr std::string_view OLDER_RESULTS_HEADER =
    "program,instance,replication,seed,jobs,machines,budget_ms,iterations,flowtime,reference,rpd,time_to_best_s,"
    "total_time_s,permutation";

enum class results_layout { current, stepless, parameterless, older };

// Whether rows of a layout record the parameters they ran with (the rows of
// the others all ran with the program's defaults).
bool records_parameters(results_layout layout);

// The layout of a results file's header line, none for any other line.
std::optional<results_layout> header_layout(std::string_view line);
// The layout rows appended to path continue: the one of the file's last
// header when it begins with one (files joined with their headers), the
// current one otherwise (also when the file is missing, empty or
// unreadable).
results_layout appended_layout(const std::string& path);

// The row of a record, with its line break. Doubles are written in their
// shortest form that reads back as the same value, so that a summary of
// the rows computes exactly the statistics of the run; the deviation is
// computed from the flowtime and the reference, and left empty with the
// reference when the instance has none. iterations 0 leaves its field
// empty. The stepless layout drops the steps, the parameterless one also
// the parameters; the older one also the name, the clock and the check,
// and needs a reference.
std::string results_row(const replication_record& record, std::string_view program, std::string_view clock,
                        std::int32_t iterations, results_layout layout = results_layout::current);

// A row read back.
struct results_row_values {
    replication_record record;
    std::int32_t iterations = 0;  // 0: a clock budget
    std::string clock;            // wall or cpu
    // False for the older layout, which kept no check: record.check_passed
    // is then true and the reader recomputes it.
    bool check_given = true;
    // False for the layouts before the steps: record.steps is then 0.
    bool steps_given = true;
    // The seed of replication 0 of the run the row came from: its seed less
    // its replication.
    std::uint32_t first_seed = FIRST_SEED;
};

// Reads a row of the given program by column name, in the layout its
// header's columns hold (see results_file.hpp; columns of no layout are not
// read); a row without a parameters column ran with default_parameters. Checks what the row alone can show: field
// syntax, the seed, and the deviation against the flowtime and the reference; the instance itself is the reader's to
// check. Throws results_error naming the row's file and line, or the header's when it lacks a column.
results_row_values parse_results_row(const results_file& file, const results_line& line, std::string_view program,
                                     std::string_view default_parameters);

// The results file of one run. Rows come from every worker.
class results_table {
public:
    // Opens path for appending, in the layout it continues (see
    // appended_layout): a header when it is new or empty. A failure is
    // reported through files, which must outlive the table, and later rows
    // are then dropped. Every row names program, the clock of the run's
    // budgets and its iteration budget.
    results_table(const std::string& path, std::string program, std::string clock, std::int32_t iterations,
                  output_files& files);

    // Appends the row of record. Thread-safe.
    void write_row(const replication_record& record);
    // Closes the file, reporting a failed close; later rows are dropped.
    void close() { table_.close(); }

    // Keeps every later row waiting while the lock is held, so that the
    // process can end between two rows, never inside one.
    std::unique_lock<std::mutex> hold_writes() { return table_.hold_writes(); }

private:
    std::string program_;
    std::string clock_;
    std::int32_t iterations_;
    results_layout layout_;
    appended_table table_;
};

}  // namespace fsb

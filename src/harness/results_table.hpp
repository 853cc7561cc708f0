#pragma once
// The machine-readable results: one CSV row per replication, appended and
// handed to the system the moment the replication finishes (in completion
// order, so an interrupted run loses only the replications still running),
// with a header when the file is new or empty. A row is one write call, so
// it is never written in part.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "harness/result_files.hpp"
#include "harness/result_report.hpp"

namespace fsb {

inline constexpr std::string_view RESULTS_HEADER =
    "program,instance,replication,seed,jobs,machines,budget_ms,iterations,flowtime,reference,rpd,time_to_best_s,"
    "total_time_s,permutation";

// The row of a record, with its line break. Doubles are written in their
// shortest form that reads back as the same value, so that a summary of
// the rows computes exactly the statistics of the run. iterations 0 leaves
// its field empty.
std::string results_row(const replication_record& record, std::string_view program, std::int32_t iterations);

// Reads a row (without its line break) of the given program back into a
// record that reports as the run did, and the iteration budget of its run
// (0 for a clock budget). On a fault returns false with problem naming it.
bool parse_results_row(std::string_view line, std::string_view program, replication_record& record,
                       std::int32_t& iterations, std::string& problem);

// The results file of one run. Rows come from every worker.
class results_table {
public:
    // Opens path for appending (writing the header when it is new or
    // empty); a failure is reported through files, which must outlive the
    // table, and later rows are then dropped. Every row names program and
    // the run's iteration budget.
    results_table(const std::string& path, std::string program, std::int32_t iterations, result_files& files);
    ~results_table();
    results_table(const results_table&) = delete;
    results_table& operator=(const results_table&) = delete;

    // Appends the row of record. Thread-safe.
    void write_row(const replication_record& record);
    // Closes the file, reporting a failed close; later rows are dropped.
    void close();

    // Keeps every later row waiting while the lock is held, so that the
    // process can end between two rows, never inside one.
    std::unique_lock<std::mutex> hold_writes();

private:
    void write_whole(const std::string& text);

    std::string path_;
    std::string program_;
    std::int32_t iterations_;
    result_files& files_;
    std::mutex mutex_;
    int descriptor_ = -1;  // under mutex_
};

}  // namespace fsb

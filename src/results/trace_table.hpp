#pragma once
// The --trace file: per replication, one CSV row when its search starts
// (after the construction) and one each time its reported best improves,
// as the search clock's observer is told of them. A replication's rows are
// collected while it runs and written when it ends, all in one write call
// and before its results row, so rows come in completion order with each
// replication's rows together, and a replication with a results row always
// has its trace; the last of its rows holds the replication's result.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/output_files.hpp"
#include "experiment/result_report.hpp"
#include "results/appended_table.hpp"
#include "search/search_clock.hpp"

namespace fsb {

// The rows carry the setting (the parameters, as results rows record
// them), so that the traces of two settings of one program tell apart.
inline constexpr std::string_view TRACE_HEADER =
    "program,instance,instance_name,replication,elapsed_ms,step,flowtime,elapsed_us,parameters";
// Written before the rows carried their parameters.
inline constexpr std::string_view PARAMETERLESS_TRACE_HEADER =
    "program,instance,instance_name,replication,elapsed_ms,step,flowtime,elapsed_us";
// Written before the rows had the moment in microseconds.
inline constexpr std::string_view OLDER_TRACE_HEADER =
    "program,instance,instance_name,replication,elapsed_ms,step,flowtime";

// A trace begun in an older layout is continued in it.
enum class trace_layout { current, parameterless, older };

// The rows of one replication, with their line breaks. elapsed_ms is
// written in its shortest form that reads back as the same value,
// elapsed_us (unless older) as a whole number, then (in the current
// layout) the record's parameters.
std::string trace_rows(const std::vector<improvement>& improvements, const replication_record& record,
                       std::string_view program, trace_layout layout = trace_layout::current);

// The layout of the trace file at path: the one its header names, current
// when there is no file (or no header yet).
trace_layout trace_layout_of(const std::string& path);
std::string_view trace_header(trace_layout layout);

// A resumed run's trace: keeps, for every replication of program (with
// parameters, where the rows carry them) the run keeps, its rows (the last whole set of them, from step 0 to its
// result), and drops every other row of program (of replications cut short, or written twice; rows of other programs
// and settings stay as they are), so that the resumed run appends to the trace of the replications it kept and the
// trace ends as an uninterrupted run's. The file is written anew beside
// itself (PATH.resuming, synced) and put in its place by
// replace_keeping_backup, the one there before kept as PATH.before-resume,
// so that no kill loses the trace; the files of a rewrite an older resume
// was killed in are put back first. Returns the problem (a file that
// cannot be read or written), or empty; nothing is done when there is no
// file.
std::string keep_trace_of(const std::string& path, std::string_view program, std::string_view parameters,
                          const std::vector<replication_record>& kept);

class trace_table {
public:
    // Opens path for appending, like the results table.
    trace_table(const std::string& path, std::string program, output_files& files);

    // Appends the rows of one replication. Thread-safe.
    void write(const std::vector<improvement>& improvements, const replication_record& record);
    void close() { table_.close(); }
    std::unique_lock<std::mutex> hold_writes() { return table_.hold_writes(); }

private:
    std::string program_;
    trace_layout layout_;
    appended_table table_;
};

}  // namespace fsb

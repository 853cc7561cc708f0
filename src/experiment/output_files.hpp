#pragma once
// The result files in the output directory and their record formats. Each
// record is appended on its own: the file is opened in mode "a+", written and
// closed, so results of successive runs accumulate and nothing is truncated.
//
// A file that cannot be opened or written does not stop the run: the console
// still carries every result. Each failing path is reported once on stderr
// with the system's reason, and the program exits with status 1 at the end.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "types.hpp"

namespace fsb {

enum class output_file { permutation, error, deviation, statistics };

inline constexpr int STATISTICS_COLUMNS = 15;

// The result files of one run (or summary) and the outputs of it that have
// failed so far.
class output_files {
public:
    // Failure messages start with program_name and ": ", or with nothing
    // when it is empty. An empty output_dir writes no result file: the
    // records go nowhere and a rewrite does nothing.
    output_files(std::string output_dir, std::string program_name);

    // The path of a result file inside the output directory.
    std::string path(output_file file) const;
    // Whether name is that of a result file, of its temporary while a
    // resumed run rewrites it, or of the one a resume kept.
    static bool is_result_file_name(const std::string& name);

    // A resumed run writes the four files anew from all its rows, since the
    // run it resumes left an unknown part of them: from now on each record
    // goes to a temporary beside its file (NAME.resuming; one left by a run
    // that died is removed first).
    void begin_rewrite();
    // Puts every temporary in its file's place, the file that was there
    // kept as NAME.before-resume (even where no temporary replaces it, so
    // that the directory holds what the run wrote and nothing else). Returns
    // the names of the files kept so.
    std::vector<std::string> finish_rewrite();

    // "\n%3d,%2d,%8d,\t" then "%3d," per position: an instance's best permutation.
    void append_permutation_record(position_t job_count, position_t machine_count, flowtime_t flowtime,
                                   const job_t* seq);
    // "\n" then "%4d,%4d,%8d": a result that failed its check, with its stored value.
    void append_error_record(position_t job_count, position_t machine_count, flowtime_t flowtime);
    // "%d\t %.2f\n": an instance's average deviation, numbered from 1; a '*'
    // follows the deviation when it is from the best of the run.
    void append_deviation_line(std::int32_t instance_id, double average_rpd, bool against_run_best = false);
    // "\n" then "%6.3f," per column: one group's statistics.
    void append_group_line(const double (&columns)[STATISTICS_COLUMNS]);
    // "\n" then "%6.4f," per column, then "\n": the mean of the group lines.
    void append_closing_line(const double (&columns)[STATISTICS_COLUMNS]);

    // Reports that path could not be written (error_number is an errno
    // value), unless that path has been reported before. Thread-safe: the
    // workers report the results table through it.
    void report_output_failure(const std::string& path, int error_number);
    // Reports an output that was written but is wrong (message says how,
    // in one line); the run then fails as after a failed write. Thread-safe.
    void report_output_fault(const std::string& message);
    // True when some output has failed.
    bool output_failed() const;
    // Reports something the run mended or left out on its way, as
    // "program: warning: message"; it fails nothing.
    void report_warning(const std::string& message);

    // Keeps every later record waiting while the lock is held, so that the
    // process can end between two records, never inside one.
    std::unique_lock<std::mutex> hold_writes();

private:
    void append_record(output_file file, std::string_view text);
    std::string record_path(output_file file) const;

    std::string output_dir_;
    std::string program_name_;
    std::mutex record_mutex_;  // held while a record is written
    bool rewriting_ = false;
    mutable std::mutex failure_mutex_;
    std::vector<std::string> failed_paths_;  // under failure_mutex_
    bool faulty_ = false;                    // under failure_mutex_
};

}  // namespace fsb

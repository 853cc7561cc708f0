#pragma once
// The result files in the output directory and their record formats. Each
// record is appended on its own: the file is opened in mode "a+", written and
// closed, so results of successive runs accumulate and nothing is truncated.
//
// A file that cannot be opened or written does not stop the run: the console
// still carries every result. Each failing path is reported once on stderr
// with the system's reason, and the program exits with status 1 at the end.

#include <string>
#include <string_view>

#include "types.hpp"

namespace fsb {

enum class result_file { permutation, error, deviation, statistics };

inline constexpr int STATISTICS_COLUMNS = 15;

// The path of a result file inside experiment_settings.output_dir.
std::string result_file_path(result_file file);

// "\n%3d,%2d,%8d,\t" then "%3d," per position: an instance's best permutation.
void append_permutation_record(std::int32_t job_count, std::int32_t machine_count, flowtime_t flowtime, const job_t* seq);
// "\n" then "%4d,%4d,%8d": a result that failed its check, with its stored value.
void append_error_record(std::int32_t job_count, std::int32_t machine_count, flowtime_t flowtime);
// "%d\t %.2f\n": an instance's average deviation, numbered from 1.
void append_deviation_line(std::int32_t instance_id, double average_rpd);
// "\n" then "%6.3f," per column: one group's statistics.
void append_group_line(const double (&columns)[STATISTICS_COLUMNS]);
// "\n" then "%6.4f," per column, then "\n": the mean of the group lines.
void append_closing_line(const double (&columns)[STATISTICS_COLUMNS]);

// Reports that path could not be written (error_number is an errno value),
// after the program's name, unless that path has been reported before.
// Thread-safe.
void report_output_failure(const std::string& path, int error_number);
// True when some output failed since the last reset.
bool output_failed();
void reset_output_failures();

}  // namespace fsb

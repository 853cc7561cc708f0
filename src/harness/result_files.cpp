/*
 * Formats each kind of record into a string and hands it to append_record, which opens, writes and
 * closes the file for that record alone. Failures go to report_output_failure, which keeps the
 * failed paths in one process-wide list under a mutex; output_failed reads that list and
 * reset_output_failures empties it. The directory and the program name in messages come from the
 * global experiment_settings.
 */
#include "harness/result_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "harness/experiment_options.hpp"
#include "harness/text_format.hpp"

namespace fsb {

namespace {

std::mutex failure_mutex;
std::vector<std::string> failed_paths;

const char* file_name(result_file file) {
    switch (file) {
        case result_file::permutation: return "Permutation.txt";
        case result_file::error: return "error.txt";
        case result_file::deviation: return "Deviation.txt";
        case result_file::statistics: return "sta_prd.txt";
    }
    return "";
}

void append_record(result_file file, std::string_view text) {
    const std::string path = result_file_path(file);
    std::FILE* stream = std::fopen(path.c_str(), "a+");
    if (stream == nullptr) {
        report_output_failure(path, errno);
        return;
    }
    // A value left by some earlier call would otherwise count as a failure below, even when every
    // byte was written.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    // Saved before fclose, which may change errno; the first error is the one reported.
    int error_number = errno;
    // The close flushes, so a full disk may show only here.
    if (std::fclose(stream) != 0 && error_number == 0) error_number = errno;
    // EIO stands in when a write or close failed without leaving an errno value.
    if (!written || error_number != 0) report_output_failure(path, error_number != 0 ? error_number : EIO);
}

}  // namespace

std::string result_file_path(result_file file) {
    return (std::filesystem::path(experiment_settings.output_dir) / file_name(file)).string();
}

// seq must hold at least job_count entries.
void append_permutation_record(std::int32_t job_count, std::int32_t machine_count, flowtime_t flowtime, const job_t* seq) {
    std::string text;
    append_format(text, "\n%3d,%2d,%8d,\t", job_count, machine_count, flowtime);
    for (std::int32_t i = 0; i < job_count; ++i) append_format(text, "%3d,", seq[i]);
    append_record(result_file::permutation, text);
}

void append_error_record(std::int32_t job_count, std::int32_t machine_count, flowtime_t flowtime) {
    std::string text = "\n";
    append_format(text, "%4d,%4d,%8d", job_count, machine_count, flowtime);
    append_record(result_file::error, text);
}

void append_deviation_line(std::int32_t instance_id, double average_rpd) {
    std::string text;
    // Instance id 9 with an average of 1.234 gives "10", a tab, a space and "1.23".
    append_format(text, "%d\t %.2f\n", instance_id + 1, average_rpd);
    append_record(result_file::deviation, text);
}

void append_group_line(const double (&columns)[STATISTICS_COLUMNS]) {
    std::string text = "\n";
    for (const double value : columns) append_format(text, "%6.3f,", value);
    append_record(result_file::statistics, text);
}

// Group lines begin with a break, so after the one that ends this line the next run's first group
// line follows an empty line.
void append_closing_line(const double (&columns)[STATISTICS_COLUMNS]) {
    std::string text = "\n";
    for (const double value : columns) append_format(text, "%6.4f,", value);
    text += "\n";
    append_record(result_file::statistics, text);
}

void report_output_failure(const std::string& path, int error_number) {
    // Held over both the search and the insertion, so two threads failing on the same path print
    // one message.
    const std::lock_guard<std::mutex> lock(failure_mutex);
    if (std::find(failed_paths.begin(), failed_paths.end(), path) != failed_paths.end()) return;
    failed_paths.push_back(path);
    const std::string& program = experiment_settings.program_name;
    std::fprintf(stderr, "%s%scannot write %s: %s\n", program.c_str(), program.empty() ? "" : ": ", path.c_str(),
                 std::strerror(error_number));
}

bool output_failed() {
    const std::lock_guard<std::mutex> lock(failure_mutex);
    return !failed_paths.empty();
}

void reset_output_failures() {
    const std::lock_guard<std::mutex> lock(failure_mutex);
    failed_paths.clear();
}

}  // namespace fsb

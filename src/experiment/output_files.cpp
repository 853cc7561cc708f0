/*
 * Appends a run's records to its text files and reports what goes wrong with them on stderr. The
 * append methods format a whole record first and pass it to append_record, which opens, writes and
 * closes the file under record_mutex_, so that records of parallel threads never mix. Between
 * begin_rewrite and finish_rewrite the records go to temporaries, which finish_rewrite then puts
 * in place of the old files. Failures are kept under a second lock, failure_mutex_, and
 * output_failed tells whether there were any. With an empty output directory no record is written.
 */
#include "experiment/output_files.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "experiment/files_beside_outputs.hpp"
#include "experiment/text_format.hpp"

namespace fsb {

namespace {

const char* file_name(output_file file) {
    switch (file) {
        case output_file::permutation:
            return "Permutation.txt";
        case output_file::error:
            return "error.txt";
        case output_file::deviation:
            return "Deviation.txt";
        case output_file::statistics:
            return "sta_prd.txt";
    }
    // Reached by no enumerator; it gives a value outside the enumeration a defined result.
    return "";
}

}  // namespace

output_files::output_files(std::string output_dir, std::string program_name)
    : output_dir_(std::move(output_dir)), program_name_(std::move(program_name)) {}

std::string output_files::path(output_file file) const {
    return (std::filesystem::path(output_dir_) / file_name(file)).string();
}

inline constexpr output_file ALL_FILES[] = {output_file::permutation, output_file::error, output_file::deviation,
                                            output_file::statistics};

// The empty suffix stands for the plain name: "error.txt" and "error.txt.resuming" match,
// "error.txt.lock" does not.
bool output_files::is_result_file_name(const std::string& name) {
    for (const output_file file : ALL_FILES)
        for (const std::string_view suffix : {std::string_view(), REWRITTEN_SUFFIX, KEPT_SUFFIX})
            if (name == file_name(file) + std::string(suffix)) return true;
    return false;
}

std::string output_files::record_path(output_file file) const {
    return rewriting_ ? path(file) + std::string(REWRITTEN_SUFFIX) : path(file);
}

// It sets rewriting_ without taking record_mutex_, so it has to be called before any thread
// appends a record.
void output_files::begin_rewrite() {
    if (output_dir_.empty()) return;
    for (const output_file file : ALL_FILES) {
        std::error_code ignored;
        // Records are appended, so a temporary left by a run that was killed would otherwise end
        // up in front of the new ones. That there is none to remove is no error.
        std::filesystem::remove(path(file) + std::string(REWRITTEN_SUFFIX), ignored);
    }
    rewriting_ = true;
}

// Holds record_mutex_ throughout, so an append from another thread waits until rewriting_ is
// cleared and then goes to the final file. Returns the names of the backups made, without their
// directory.
std::vector<std::string> output_files::finish_rewrite() {
    const std::lock_guard<std::mutex> lock(record_mutex_);
    std::vector<std::string> kept;
    if (output_dir_.empty()) return kept;
    for (const output_file file : ALL_FILES) {
        const std::string final_path = path(file);
        std::error_code error;
        // Asked before the replacement, which changes what stands at the path: a file that was not
        // there leaves no backup to name.
        const bool there = std::filesystem::exists(final_path, error);
        // A file that got no record during the rewrite has no temporary; its old version is then
        // moved to the backup name and nothing takes its place. A failure is reported and the loop
        // goes on with the next file.
        if (const int failure = replace_keeping_backup(final_path, final_path + std::string(REWRITTEN_SUFFIX));
            failure != 0)
            report_output_failure(final_path, failure);
        else if (there)
            kept.push_back(std::string(file_name(file)) + std::string(KEPT_SUFFIX));
    }
    rewriting_ = false;
    return kept;
}

void output_files::append_record(output_file file, std::string_view text) {
    if (output_dir_.empty()) return;
    const std::lock_guard<std::mutex> lock(record_mutex_);
    const std::string file_path = record_path(file);
    // Append mode creates a missing file and writes at the end of an existing one.
    std::FILE* stream = std::fopen(file_path.c_str(), "a+");
    if (stream == nullptr) {
        report_output_failure(file_path, errno);
        return;
    }
    // Cleared so that an error left by some earlier call is not taken for a failure of this write.
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    // Saved before fclose can overwrite it: the first error is the one reported.
    int error_number = errno;
    // The close flushes, so a full disk may show only here.
    if (std::fclose(stream) != 0 && error_number == 0) error_number = errno;
    // A short write that set no errno is reported as EIO, so the message still has a reason to
    // give.
    if (!written || error_number != 0) report_output_failure(file_path, error_number != 0 ? error_number : EIO);
}

// Reads seq[0] to seq[job_count - 1], so seq must hold at least job_count entries.
void output_files::append_permutation_record(position_t job_count, position_t machine_count, flowtime_t flowtime,
                                             const job_t* seq) {
    std::string text;
    append_format(text, "\n%3d,%2d,%8d,\t", job_count, machine_count, flowtime);
    for (position_t i = 0; i < job_count; ++i) append_format(text, "%3d,", seq[i]);
    append_record(output_file::permutation, text);
}

void output_files::append_error_record(position_t job_count, position_t machine_count, flowtime_t flowtime) {
    std::string text = "\n";
    append_format(text, "%4d,%4d,%8d", job_count, machine_count, flowtime);
    append_record(output_file::error, text);
}

// Ids are written 1-based: id 0 with 0.534 against the run's best gives "1", a tab and " 0.53*".
// The newline ends this record, where the permutation, error and statistics records begin with
// one.
void output_files::append_deviation_line(std::int32_t instance_id, double average_rpd, bool against_run_best) {
    std::string text;
    append_format(text, "%d\t %.2f%s\n", instance_id + 1, average_rpd, against_run_best ? "*" : "");
    append_record(output_file::deviation, text);
}

void output_files::append_group_line(const double (&columns)[STATISTICS_COLUMNS]) {
    std::string text = "\n";
    for (const double value : columns) append_format(text, "%6.3f,", value);
    append_record(output_file::statistics, text);
}

void output_files::append_closing_line(const double (&columns)[STATISTICS_COLUMNS]) {
    std::string text = "\n";
    for (const double value : columns) append_format(text, "%6.4f,", value);
    text += "\n";
    append_record(output_file::statistics, text);
}

// Tells a path's first failure and stays silent on later ones, so a full disk does not repeat the
// message for each record. append_record and finish_rewrite call it while holding record_mutex_,
// so it must never take that lock itself.
void output_files::report_output_failure(const std::string& failed_path, int error_number) {
    const std::lock_guard<std::mutex> lock(failure_mutex_);
    if (std::find(failed_paths_.begin(), failed_paths_.end(), failed_path) != failed_paths_.end()) return;
    failed_paths_.push_back(failed_path);
    std::fprintf(stderr, "%s%scannot write %s: %s\n", program_name_.c_str(), program_name_.empty() ? "" : ": ",
                 failed_path.c_str(), std::strerror(error_number));
}

// While the caller keeps the returned lock no record can be begun, and one being written has been
// closed before the lock is had.
std::unique_lock<std::mutex> output_files::hold_writes() { return std::unique_lock<std::mutex>(record_mutex_); }

// Unlike a path's failure, a fault is printed at each call; faulty_ makes output_failed true from
// then on.
void output_files::report_output_fault(const std::string& message) {
    const std::lock_guard<std::mutex> lock(failure_mutex_);
    faulty_ = true;
    std::fprintf(stderr, "%s%s%s\n", program_name_.c_str(), program_name_.empty() ? "" : ": ", message.c_str());
}

// Shares the lock to keep messages whole, but records nothing: a warning does not make
// output_failed true.
void output_files::report_warning(const std::string& message) {
    const std::lock_guard<std::mutex> lock(failure_mutex_);
    std::fprintf(stderr, "%s%swarning: %s\n", program_name_.c_str(), program_name_.empty() ? "" : ": ",
                 message.c_str());
}

bool output_files::output_failed() const {
    const std::lock_guard<std::mutex> lock(failure_mutex_);
    return faulty_ || !failed_paths_.empty();
}

}  // namespace fsb

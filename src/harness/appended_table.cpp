/*
 * Writes whole pieces of text to one append-mode descriptor, with one mutex over every use of it.
 * A descriptor of -1, after a failed open or a close, turns later writes into nothing.
 */
#include "harness/appended_table.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace fsb {

appended_table::appended_table(std::string path, std::string_view header, result_files& files)
    : path_(std::move(path)), files_(files) {
    const std::lock_guard<std::mutex> lock(mutex_);
    descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (descriptor_ < 0) {
        files_.report_output_failure(path_, errno);
        return;
    }
    struct stat status;
    if (::fstat(descriptor_, &status) == 0 && status.st_size == 0) write_whole(std::string(header) + "\n");
}

appended_table::~appended_table() { close(); }

void appended_table::write_whole(const std::string& text) {
    if (descriptor_ < 0) return;
    const ssize_t written = ::write(descriptor_, text.data(), text.size());
    // A short write sets no errno, so EIO is reported for it.
    if (written != static_cast<ssize_t>(text.size())) files_.report_output_failure(path_, written < 0 ? errno : EIO);
}

void appended_table::append(const std::string& text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    write_whole(text);
}

// The mutex is not recursive: the holder must release it before calling append or close, or
// destroying the table.
std::unique_lock<std::mutex> appended_table::hold_writes() { return std::unique_lock<std::mutex>(mutex_); }

void appended_table::close() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (descriptor_ >= 0 && ::close(descriptor_) != 0) files_.report_output_failure(path_, errno);
    // Makes the destructor's close after an explicit one do nothing.
    descriptor_ = -1;
}

}  // namespace fsb

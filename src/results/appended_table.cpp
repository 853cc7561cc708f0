#include "results/appended_table.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace fsb {

namespace {

// An exclusive lock on the whole file for as long as it lives; writers in
// other processes wait for it. A descriptor that cannot be locked (a
// device) is written without it.
class file_lock {
public:
    explicit file_lock(int descriptor) : descriptor_(descriptor) {
        while (::flock(descriptor_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~file_lock() { ::flock(descriptor_, LOCK_UN); }
    file_lock(const file_lock&) = delete;
    file_lock& operator=(const file_lock&) = delete;

private:
    int descriptor_;
};

// The size of a regular file, -1 for anything else (a device, a pipe).
off_t regular_size(int descriptor) {
    struct stat status;
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : -1;
}

}  // namespace

appended_table::appended_table(std::string path, std::string_view header, output_files& files, write_call write)
    : path_(std::move(path)), files_(files), write_(std::move(write)) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Read as well as written: a torn last line is looked for.
    descriptor_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (descriptor_ < 0) {
        files_.report_output_failure(path_, errno);
        return;
    }
    const file_lock locked(descriptor_);
    cut_torn_line();
    if (regular_size(descriptor_) <= 0) write_whole(std::string(header) + "\n");
}

appended_table::~appended_table() { close(); }

std::string appended_table::open_problem(const std::string& path) {
    if (path.empty()) return "the file name is empty";
    struct stat status;
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
        const int descriptor = ::open(path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
        if (descriptor < 0) return std::strerror(errno);
        ::close(descriptor);
        return {};
    }
    if (errno != ENOENT) return std::strerror(errno);
    // A new file: its directory must be there and take it.
    std::string parent = std::filesystem::path(path).parent_path().string();
    if (parent.empty()) parent = ".";
    if (::stat(parent.c_str(), &status) != 0) return std::strerror(errno);
    if (!S_ISDIR(status.st_mode)) return std::strerror(ENOTDIR);
    if (::access(parent.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    return {};
}

void appended_table::cut_torn_line() {
    const off_t size = regular_size(descriptor_);
    char last = '\n';
    if (size <= 0 || ::pread(descriptor_, &last, 1, size - 1) != 1 || last == '\n') return;
    std::string text(static_cast<std::size_t>(size), '\0');
    std::size_t read = 0;
    while (read < text.size()) {
        const ssize_t n = ::pread(descriptor_, text.data() + read, text.size() - read, static_cast<off_t>(read));
        if (n <= 0) break;
        read += static_cast<std::size_t>(n);
    }
    text.resize(read);
    const std::size_t line_break = text.rfind('\n');
    const std::size_t kept = line_break == std::string::npos ? 0 : line_break + 1;
    const long line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(kept), '\n') + 1;
    if (::ftruncate(descriptor_, static_cast<off_t>(kept)) != 0) {
        files_.report_output_failure(path_, errno);
        return;
    }
    files_.report_warning(path_ + ":" + std::to_string(line) +
                          ": the last row has no line break (a write cut short); removed before appending");
}

// Every failure names its real cause: a short write is continued, so a
// full disk shows as the ENOSPC of the next call, not as a count. A text
// that could not be written whole is taken out again, so that the next one
// is not glued to its beginning.
void appended_table::write_whole(const std::string& text) {
    if (descriptor_ < 0) return;
    const off_t start = regular_size(descriptor_);
    std::size_t written = 0;
    int error_number = 0;
    while (written < text.size()) {
        const ssize_t n = write_(descriptor_, text.data() + written, text.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            error_number = n < 0 ? errno : EIO;
            break;
        }
    }
    // A device or pipe cannot be synced (EINVAL): there is no disk to wait for.
    if (error_number == 0 && ::fsync(descriptor_) != 0 && errno != EINVAL) error_number = errno;
    if (error_number == 0) return;
    if (written > 0 && written < text.size() && start >= 0 && ::ftruncate(descriptor_, start) != 0) {
        // Left torn: the next append cuts it off.
    }
    files_.report_output_failure(path_, error_number);
}

void appended_table::append(const std::string& text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (descriptor_ < 0) return;
    const file_lock locked(descriptor_);
    cut_torn_line();
    write_whole(text);
}

std::unique_lock<std::mutex> appended_table::hold_writes() { return std::unique_lock<std::mutex>(mutex_); }

void appended_table::close() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (descriptor_ >= 0 && ::close(descriptor_) != 0) files_.report_output_failure(path_, errno);
    descriptor_ = -1;
}

}  // namespace fsb

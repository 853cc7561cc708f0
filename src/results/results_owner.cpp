#include "results/results_owner.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "experiment/files_beside_outputs.hpp"

namespace fsb {

std::string lock_path_of(const std::string& path) { return resolved_output_path(path) + std::string(LOCK_SUFFIX); }

namespace {

// Opens the lock file without following a link: made exclusively where it
// is new, else opened as it is (O_NONBLOCK: a FIFO put there must not hold
// the run). -1 with errno when neither works.
int open_lock_file(const std::string& lock_path) {
    const int made = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (made >= 0 || errno != EEXIST) return made;
    return ::open(lock_path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

// Why the open lock file is not one this run may write its process id
// into, or empty: anything but a regular file of one link is some other
// file a truncation would destroy.
std::string lock_file_problem(int descriptor, const std::string& lock_path) {
    struct stat status;
    if (::fstat(descriptor, &status) != 0) return "cannot read " + lock_path + ": " + std::strerror(errno);
    if (!S_ISREG(status.st_mode))
        return "its lock file " + lock_path + " is not a regular file; remove it, or give the run another results file";
    if (status.st_nlink != 1)
        return "its lock file " + lock_path + " has " + std::to_string(status.st_nlink) +
               " hard links, so it is some other file's too; remove it, or give the run another results file";
    return {};
}

}  // namespace

results_owner::results_owner(const std::string& path, std::string& problem) {
    const std::string lock_path = lock_path_of(path);
    descriptor_ = open_lock_file(lock_path);
    if (descriptor_ < 0) {
        problem = errno == ELOOP ? "its lock file " + lock_path +
                                       " is a symbolic link, which is never followed; remove it, or give the run "
                                       "another results file"
                                 : "cannot make its lock file " + lock_path + ": " + std::strerror(errno);
        return;
    }
    problem = lock_file_problem(descriptor_, lock_path);
    while (problem.empty() && ::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int reason = errno;
        if (reason == EWOULDBLOCK) {
            char owner[32] = {};
            const ssize_t got = ::pread(descriptor_, owner, sizeof owner - 1, 0);
            std::string pid = got > 0 ? std::string(owner, static_cast<std::size_t>(got)) : std::string();
            while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
            problem = "another run is writing it" + (pid.empty() ? std::string() : " (process " + pid + ")") +
                      "; one run at a time per results file: wait for it to end, or give this run a file of its own";
        } else {
            problem = "cannot lock " + lock_path + ": " + std::strerror(reason);
        }
    }
    if (!problem.empty()) {
        ::close(descriptor_);
        descriptor_ = -1;
        return;
    }
    // Should this fail, the lock holds without the process id: only the
    // message of a second run is the poorer for it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    [[maybe_unused]] const bool named =
        ::ftruncate(descriptor_, 0) == 0 && ::pwrite(descriptor_, pid.data(), pid.size(), 0) >= 0;
}

results_owner::~results_owner() {
    if (descriptor_ >= 0) ::close(descriptor_);  // lets the lock go
}

}  // namespace fsb

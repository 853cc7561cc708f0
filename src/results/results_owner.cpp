/*
 * Holds an flock on the lock file from construction to destruction. The constructor writes to
 * problem only on failure and leaves descriptor_ at -1 then, so the caller must pass an empty
 * string to tell the outcomes apart.
 */
#include "results/results_owner.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fsb {

results_owner::results_owner(const std::string& path, std::string& problem) {
    const std::string lock_path = path + ".lock";
    // Opened without O_TRUNC, since a run that fails to get the lock must not erase the owner's
    // process id. O_CLOEXEC keeps a program started by exec from inheriting the descriptor and,
    // with it, the lock.
    descriptor_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor_ < 0) {
        problem = "cannot make its lock file " + lock_path + ": " + std::strerror(errno);
        return;
    }
    while (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        // Saved at once, because the calls below may change errno.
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
        ::close(descriptor_);
        // Keeps the destructor from closing a descriptor number that may by then belong to another
        // file.
        descriptor_ = -1;
        return;
    }
    // Should this fail, the lock holds without the process id: only the
    // message of a second run is the poorer for it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first, or a shorter id would leave a tail: "99\n" over "12345\n" would read
    // "99\n45\n".
    [[maybe_unused]] const bool named =
        ::ftruncate(descriptor_, 0) == 0 && ::pwrite(descriptor_, pid.data(), pid.size(), 0) >= 0;
}

results_owner::~results_owner() {
    if (descriptor_ >= 0) ::close(descriptor_);  // lets the lock go
}

}  // namespace fsb

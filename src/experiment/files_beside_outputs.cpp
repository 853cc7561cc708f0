#include "experiment/files_beside_outputs.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fsb {

bool left_beside_outputs(std::string_view name) {
    for (const std::string_view suffix : {LOCK_SUFFIX, REWRITTEN_SUFFIX, KEPT_SUFFIX})
        if (name.size() > suffix.size() && name.ends_with(suffix)) return true;
    return false;
}

std::string resolved_output_path(const std::string& path) {
    std::error_code error;
    std::filesystem::path at = std::filesystem::absolute(path, error);
    if (error) return path;
    // A link to a file not made yet: weakly_canonical would stop at it.
    constexpr int MOST_LINKS = 40;  // the system's own limit on a path's links
    for (int followed = 0; followed < MOST_LINKS; ++followed) {
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(at, error)) ||
            std::filesystem::exists(at, error))
            break;
        const std::filesystem::path target = std::filesystem::read_symlink(at, error);
        if (error) break;
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(at, error);
    return (error ? at.lexically_normal() : resolved).string();
}

int replace_keeping_backup(const std::string& path, const std::string& fresh) {
    struct stat status;
    const bool there = ::lstat(path.c_str(), &status) == 0;
    if (!there && errno != ENOENT) return errno;
    const bool replaced = ::lstat(fresh.c_str(), &status) == 0;
    if (!replaced && errno != ENOENT) return errno;
    if (there) {
        const std::string kept = path + std::string(KEPT_SUFFIX);
        if (::unlink(kept.c_str()) != 0 && errno != ENOENT) return errno;
        if (::link(path.c_str(), kept.c_str()) != 0) {
            // A file system without hard links gets a copy: slower, as safe.
            if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return errno;
            std::error_code error;
            std::filesystem::copy_file(path, kept, error);
            if (error) return error.value();
        }
    }
    if (replaced) return std::rename(fresh.c_str(), path.c_str()) == 0 ? 0 : errno;
    // Nothing replaces it: the directory then holds what the run wrote.
    return there && ::unlink(path.c_str()) != 0 ? errno : 0;
}

}  // namespace fsb

#pragma once
// The files a run leaves beside its outputs: the lock file of a results
// file (FILE.lock), the temporary a resumed run writes a file anew into
// (FILE.resuming) and the file a resume replaced (FILE.before-resume). None
// is ever read as an instance, and a file is replaced so that no kill can
// lose it.

#include <string>
#include <string_view>

namespace fsb {

inline constexpr std::string_view LOCK_SUFFIX = ".lock";
inline constexpr std::string_view REWRITTEN_SUFFIX = ".resuming";
inline constexpr std::string_view KEPT_SUFFIX = ".before-resume";

// Whether a file of this name is one of them: it ends in one of the
// suffixes above.
bool left_beside_outputs(std::string_view name);

// The file an output at path is written to, named so that every spelling
// of it and every symbolic link to it give the same name: absolute, the
// links followed as far as the file exists, and a link that leads to no
// file yet followed to the name the first write would make.
std::string resolved_output_path(const std::string& path);

// Puts the file fresh (when it is there) in the place of path and keeps the
// file that was at path as path + KEPT_SUFFIX (replacing an older one).
// The kept file is a second link to the old file, made before fresh is
// renamed over path, so that a whole file stands at path at every instant:
// a kill at any point leaves the old file or the new one there, never none.
// Without fresh, the file at path is only kept. Returns 0 or the errno of
// the step that failed.
int replace_keeping_backup(const std::string& path, const std::string& fresh);

}  // namespace fsb

#pragma once
// One writer per results file: a run that appends to one (a first run or a
// resumed one) owns it for as long as it runs, so that two runs never both
// run the replications the file lacks and append duplicate rows. The
// ownership is an exclusive, non-blocking lock on the file's lock file,
// FILE.lock beside the resolved file (its symbolic links followed, so that
// every spelling of one file and every link to it meet at one lock), which
// holds the owner's process id; the system lets the lock go when the
// process ends, however it ends. The lock file stays (removing it could let
// two runs own the file at once). It is opened without following a link
// and must be a regular file of one link: it is truncated to take the
// process id, and no other file may ever be.

#include <string>

namespace fsb {

// The lock file of the results file at path: its resolved_output_path with
// ".lock" after it.
std::string lock_path_of(const std::string& path);

class results_owner {
public:
    // Takes the ownership of path, or leaves problem saying why it cannot:
    // another run owns it (naming its process id), or the lock file cannot
    // be made, or the one there is a link or not a regular file.
    results_owner(const std::string& path, std::string& problem);
    ~results_owner();
    results_owner(const results_owner&) = delete;
    results_owner& operator=(const results_owner&) = delete;

private:
    int descriptor_ = -1;
};

}  // namespace fsb

#pragma once
// One writer per results file: a run that appends to one (a first run or a
// resumed one) owns it for as long as it runs, so that two runs never both
// run the replications the file lacks and append duplicate rows. The
// ownership is an exclusive, non-blocking lock on the file's lock file,
// FILE.lock beside it, which holds the owner's process id; the system lets
// the lock go when the process ends, however it ends. The lock file stays
// (removing it could let two runs own the file at once).

#include <string>

namespace fsb {

class results_owner {
public:
    // Takes the ownership of path, or leaves problem saying why it cannot:
    // another run owns it (naming its process id), or the lock file cannot
    // be made.
    results_owner(const std::string& path, std::string& problem);
    ~results_owner();
    results_owner(const results_owner&) = delete;
    results_owner& operator=(const results_owner&) = delete;

private:
    int descriptor_ = -1;
};

}  // namespace fsb

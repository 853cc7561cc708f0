#pragma once
// The console (standard output), where every replication's line goes. It is
// an output like the result files: a write that fails (a full disk behind a
// redirection, a pipe whose reader has gone, as in `tosken | head -1`) is
// reported once through the run's failures, the run goes on writing its
// files and fails at the end.

#include <mutex>
#include <string_view>

#include "experiment/output_files.hpp"

namespace fsb {

class console_output {
public:
    // Writes text and flushes it at once: the line break leads every console
    // line, so without a flush the newest result would wait in the buffer
    // until the next one. Thread-safe.
    void write(std::string_view text, output_files& failures);

    // Keeps every later write waiting while the lock is held, so that the
    // process can end between two lines, never inside one.
    std::unique_lock<std::mutex> hold_writes();

private:
    std::mutex mutex_;
};

}  // namespace fsb

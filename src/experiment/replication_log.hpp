#pragma once
// Where a run logs each replication the moment it finishes, in completion
// order: the results rows and the trace, which the results layer writes.
// The driver knows only this interface, so the experiment stands below the
// files that record it.

#include <cstddef>
#include <mutex>
#include <vector>

#include "experiment/result_report.hpp"
#include "search/search_clock.hpp"

namespace fsb {

// The improvements a replication's trace has room for before its search
// starts; more make the buffer grow, but only where a best is recorded,
// never inside a scan.
inline constexpr std::size_t TRACE_RESERVED_ROWS = 256;

class replication_log {
public:
    virtual ~replication_log() = default;

    // Whether the log takes the improvements of each replication; when not,
    // the driver collects none.
    virtual bool takes_improvements() const = 0;
    // Logs a finished replication with the improvements its search
    // reported. Thread-safe.
    virtual void write(const replication_record& record, const std::vector<improvement>& improvements) = 0;
    // Closes every file, reporting a failed close; later writes are dropped.
    virtual void close() = 0;
    // Keeps every later write waiting while the locks are held, so that the
    // process can end between two writes, never inside one.
    virtual std::vector<std::unique_lock<std::mutex>> hold_writes() = 0;
};

}  // namespace fsb

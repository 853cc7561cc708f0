#include "results/results_log.hpp"

namespace fsb {

results_log::results_log(const experiment_options& options, output_files& files) {
    if (!options.results_file.empty())
        table_.emplace(options.results_file, options.program_name, budget_clock_name(options.clock), options.iterations,
                       files);
    if (!options.trace_file.empty()) trace_.emplace(options.trace_file, options.program_name, files);
}

// The trace first: a replication whose results row is written has its
// trace, whenever the process is killed.
void results_log::write(const replication_record& record, const std::vector<improvement>& improvements) {
    if (trace_) trace_->write(improvements, record);
    if (table_) table_->write_row(record);
}

void results_log::close() {
    if (table_) table_->close();
    if (trace_) trace_->close();
}

// The table's lock before the trace's, the order every writer takes them in.
std::vector<std::unique_lock<std::mutex>> results_log::hold_writes() {
    std::vector<std::unique_lock<std::mutex>> locks;
    if (table_) locks.push_back(table_->hold_writes());
    if (trace_) locks.push_back(trace_->hold_writes());
    return locks;
}

}  // namespace fsb

#pragma once
// The replication log of a run with --results and --trace: the results row
// of each finished replication and its trace rows.

#include <optional>
#include <string>

#include "experiment/experiment_options.hpp"
#include "experiment/output_files.hpp"
#include "experiment/replication_log.hpp"
#include "results/results_table.hpp"
#include "results/trace_table.hpp"

namespace fsb {

class results_log final : public replication_log {
public:
    // Opens the files the options name (either may be absent); failures are
    // reported through files, which must outlive the log.
    results_log(const experiment_options& options, output_files& files);

    bool takes_improvements() const override { return trace_.has_value(); }
    void write(const replication_record& record, const std::vector<improvement>& improvements) override;
    void close() override;
    std::vector<std::unique_lock<std::mutex>> hold_writes() override;

private:
    std::optional<results_table> table_;
    std::optional<trace_table> trace_;
};

}  // namespace fsb

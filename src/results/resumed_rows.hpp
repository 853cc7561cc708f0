#pragma once
// The rows a resumed run keeps: every row of its results file, each of which
// must belong to the run its options describe (the program, one of its
// instances under the same number, a replication 0 to R-1, the budget: time
// factor, iteration count and clock), besides what every row read back is
// checked for. A row that does not is a fault: the file is then of another
// run, and resuming it would mix the two.

#include <string>
#include <vector>

#include "experiment/experiment_instances.hpp"
#include "experiment/experiment_options.hpp"
#include "experiment/result_report.hpp"

namespace fsb {

// Reads options.results_file (a missing one holds no rows) into kept.
// Returns the first fault in one line ("FILE:LINE: what differs"), or
// empty; warnings get one line per torn last row, which is skipped.
std::string read_resumed_rows(const experiment_options& options, const experiment_instances& instances,
                              std::vector<replication_record>& kept, std::vector<std::string>& warnings);

}  // namespace fsb

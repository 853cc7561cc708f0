#pragma once
// Summarizing results files (for example slices of the experiment run on
// different machines) into "Permutation.txt", "Deviation.txt" and
// "sta_prd.txt" exactly as one run over those instances and replications
// would have written them. The files are checked whole before anything is
// written.

#include <functional>
#include <string>
#include <vector>

#include "harness/result_files.hpp"

namespace fsb {

// Reads the results files inputs and writes the summary into outputs.
// Returns 0, or 1 when an output file failed. Rows of another program,
// duplicate (instance, replication) pairs, malformed rows and instances
// whose replication sets differ (or are not 0..R-1, as a run makes them)
// are reported in one line naming the file and line; the result is then 2
// and no file is written. before_writing runs once the input is accepted.
int summarize_results(const std::vector<std::string>& inputs, const std::string& program_name, result_files& outputs,
                      const std::function<void()>& before_writing);

}  // namespace fsb

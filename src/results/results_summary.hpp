#pragma once
// Summarizing results files (for example slices of the experiment run on
// different machines) into "Permutation.txt", "Deviation.txt" and
// "sta_prd.txt" exactly as one run over those instances and replications
// would have written them. The files are checked whole before anything is
// written.

#include <functional>
#include <string>
#include <vector>

#include "experiment/experiment_instances.hpp"
#include "experiment/experiment_options.hpp"
#include "experiment/output_files.hpp"

namespace fsb {

// Reads the results files inputs and writes the summary into outputs.
// Rows are keyed by instance name: with file instances (instances read
// from files) a row must name one of them, and is numbered and grouped by
// its place among them; otherwise a row must be of a benchmark instance,
// its name that of its id. An instance's reference is its own (stored, or
// given by --references), else the one its rows carry, which must be the
// same in all of them; without one it is measured against the best of its
// replications. Returns 0, or 1 when an output file failed. Rows of another
// program, duplicate (instance, replication) pairs, malformed rows, rows
// whose size or reference is not their instance's, rows whose flowtime
// is not what their permutation gives (as their check says), rows run under
// different budgets, first seeds or parameters (a row without parameters
// ran with the options' defaults), and instances whose replication sets differ (or are
// not 0..R-1, as a run makes them) are reported in one line naming the file
// and line; the result is then 2 and no file is written. before_writing
// runs once the input is accepted.
int summarize_results(const std::vector<std::string>& inputs, const experiment_options& options,
                      experiment_instances& instances, output_files& outputs,
                      const std::function<void()>& before_writing);

}  // namespace fsb

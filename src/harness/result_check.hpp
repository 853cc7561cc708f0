#pragma once
// The final check of a replication's result: best_sequence must hold every
// job of the current instance once and best_flowtime must be its total
// flowtime. Neither is changed.

namespace fsb {

// True when the result passes. The driver appends the "error.txt" record of
// a failed check in the order the results are reported, which with several
// workers is not the order in which the checks run.
bool check_best_solution();

}  // namespace fsb

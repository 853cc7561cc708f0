#pragma once
// A run split into shares that run anywhere, each with its own results
// file, and merge with --summarize into the files of the whole run. Each
// (instance, replication) pair weighs jobs x machines, whatever the budget
// (a pair's work grows with its size under any budget); the pairs are taken
// largest first (equal weights in reporting order) and each goes to the
// share whose weight is the lowest so far (the lowest numbered of equal
// ones), so that shares of nearly equal weight come out the same on every
// machine.

#include <cstdint>
#include <string>
#include <vector>

#include "experiment/experiment_options.hpp"
#include "experiment/result_report.hpp"

namespace fsb {

// The most shares a run splits into: far more than any run has pairs to
// fill, and a count whose plan fits in memory whatever is asked.
inline constexpr int MAX_SHARES = 100000;

// The share (0-based) of every task of plan_tasks(plan). Its memory grows
// with the tasks, not with shares: the shares past the tasks stay empty.
std::vector<int> share_of_tasks(const experiment_plan& plan, int shares);

// What --dry-run prints: a line per share (of options.shares, or the whole
// run as one) with its replications, weight, time budget and expected wall
// time (the budget over the workers, at least the longest replication; not
// known with --iterations), then,
// with --share I/K, the replications of share I, one per line.
std::string share_plan(const experiment_plan& plan, const experiment_options& options);

}  // namespace fsb

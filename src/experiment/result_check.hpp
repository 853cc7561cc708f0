#pragma once
// The final check of a replication's result: its sequence must hold every
// job of the instance once and its flowtime must be that sequence's total
// flowtime.

#include <optional>
#include <span>

#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb {

// True when the first inst.jobs() entries of seq are a permutation of the
// instance's jobs and flowtime is their total flowtime; entries past them
// are ignored. The driver appends the "error.txt" record of a failed check
// in the order the results are reported, which with several workers is not
// the order in which the checks run.
bool check_best_solution(const instance& inst, std::span<const job_t> seq, flowtime_t flowtime);

// The total flowtime of the first inst.jobs() entries of seq when they are
// a permutation of the instance's jobs, none otherwise: the value the check
// compares with.
std::optional<flowtime_t> permutation_flowtime(const instance& inst, std::span<const job_t> seq);

}  // namespace fsb

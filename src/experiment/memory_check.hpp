#pragma once
// The memory a run's parameters ask for, checked before it starts: a value
// that no machine's memory holds (varnel --population 1e9) is a bad
// argument, refused with one line, not a run that fails at its first
// replication.

#include <string>

#include "search/program.hpp"

namespace fsb {

// What is wrong with values for searches of instances of up to jobs jobs,
// workers of them side by side, on a machine of memory_bytes ("--population
// 1e+09: ..."), or empty.
std::string memory_problem(const program& prog, const parameter_values& values, position_t jobs, int workers,
                           double memory_bytes);

// The physical memory of this machine, in bytes.
double machine_memory_bytes();

}  // namespace fsb

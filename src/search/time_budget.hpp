#pragma once
// The time budget of one replication: machines x jobs x a time factor, in
// milliseconds, and the programs' own factor. The programs, fsb solve and
// Python's solve and run all give a replication this budget unless told
// otherwise.

#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb {

// Milliseconds per job and machine of the programs' own budget.
inline constexpr double DEFAULT_TIME_FACTOR = 100.0;

// The product of the size is exact (in 64 bits), then scaled by the factor.
double replication_budget_ms(position_t jobs, position_t machines, double time_factor);

// The programs' own budget of a replication on inst.
double default_budget_ms(const instance& inst);

}  // namespace fsb

#pragma once
// varnel's population: member 0 constructed, the others random permutations,
// rebuilt at the start of every replication.

#include <cstdint>

#include "types.hpp"

namespace fsb {

inline constexpr std::int32_t MAX_POPULATION = 1000;

// Members in use, 1..MAX_POPULATION. Set once by varnel's entry before any
// replication runs; read-only while workers run.
extern std::int32_t population_size;

// Written by init_population and the population search; population_flowtime[k]
// is always the total flowtime of population[k]. One population per worker.
extern thread_local constinit sequence population[MAX_POPULATION];
extern thread_local constinit flowtime_t population_flowtime[MAX_POPULATION];

// Fills members 0..population_size-1 and their flowtimes, and sets
// best_sequence/best_flowtime to the best of them (lowest index among equals).
void init_population();

}  // namespace fsb

#pragma once
// varnel's improvement phase and replication step. Each iteration makes four
// candidates (from best_sequence, from random members, by relinking, by
// randomized construction); each may replace a member and improve the best.

#include <cstdint>

#include "types.hpp"

namespace fsb {

// The member with the largest flowtime, the lowest index among equals.
std::int32_t worst_member();

// Puts candidate (with its total flowtime value) into member slot k when it is
// strictly better than that member, and into best_sequence/best_flowtime when
// it is also strictly better than the best.
void offer_to_member(const job_t* candidate, flowtime_t value, std::int32_t k);

// One iteration: best-based phase, member-based phase, relinking and
// construction, in that order, each seeing what the previous ones changed.
void population_iteration();

// Runs iterations until the budget test fails after one (so at least one
// runs), and stamps best_found_tick at the start and after every iteration
// that improved best_flowtime.
void population_search();

// varnel's replication step: init_population, then population_search.
void varnel_replication();

}  // namespace fsb

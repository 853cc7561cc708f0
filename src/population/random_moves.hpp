#pragma once
// The two random perturbations of the population search. Both draw two
// distinct positions first; the insertion move then draws its direction.

#include <cstdint>

#include "types.hpp"

namespace fsb {

// Two distinct positions below job_count (needs job_count >= 2); an equal
// pair is thrown away whole and both are drawn again.
void draw_distinct_positions(std::uint16_t& a, std::uint16_t& b);

// An odd direction draw moves the job at the higher position to the lower
// one, an even draw the job at the lower position to the higher one.
void random_insertion_move(job_t* seq);

// Exchanges the jobs at two distinct random positions.
void random_swap_move(job_t* seq);

}  // namespace fsb

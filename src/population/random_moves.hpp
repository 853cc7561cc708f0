#pragma once
// The two random perturbations of the population search. Both draw two
// distinct positions first; the insertion move then draws its direction. A
// single job has no two distinct positions: then both moves leave the
// sequence, its only permutation, as it is and draw nothing.

#include <cstdint>

#include "instances/random_stream.hpp"
#include "types.hpp"

namespace fsb {

// Two distinct positions below jobs (needs jobs >= 2); an equal pair is
// thrown away whole and both are drawn again.
void draw_distinct_positions(random_stream& rng, position_t jobs, std::uint16_t& a, std::uint16_t& b);

// An odd direction draw moves the job at the higher position to the lower
// one, an even draw the job at the lower position to the higher one. seq
// holds jobs jobs.
void random_insertion_move(random_stream& rng, job_t* seq, position_t jobs);

// Exchanges the jobs at two distinct random positions of the jobs of seq.
void random_swap_move(random_stream& rng, job_t* seq, position_t jobs);

}  // namespace fsb

#include "population/random_moves.hpp"

#include "evaluation/sequence_moves.hpp"

namespace fsb {

void draw_distinct_positions(random_stream& rng, position_t jobs, std::uint16_t& a, std::uint16_t& b) {
    do {
        a = static_cast<std::uint16_t>(rng.draw() % jobs);
        b = static_cast<std::uint16_t>(rng.draw() % jobs);
    } while (a == b);
}

void random_insertion_move(random_stream& rng, job_t* seq, position_t jobs) {
    if (jobs < 2) return;  // no two distinct positions: the only permutation stays
    std::uint16_t a = 0;
    std::uint16_t b = 0;
    draw_distinct_positions(rng, jobs, a, b);
    const position_t lo = a < b ? a : b;
    const position_t hi = a < b ? b : a;
    // The direction draw comes after the position draws, always.
    if (rng.draw() % 2 != 0) {
        move_job(seq, hi, lo);
    } else {
        move_job(seq, lo, hi);
    }
}

void random_swap_move(random_stream& rng, job_t* seq, position_t jobs) {
    if (jobs < 2) return;  // no two distinct positions: the only permutation stays
    std::uint16_t a = 0;
    std::uint16_t b = 0;
    draw_distinct_positions(rng, jobs, a, b);
    const job_t j = seq[a];
    seq[a] = seq[b];
    seq[b] = j;
}

}  // namespace fsb

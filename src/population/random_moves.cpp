#include "population/random_moves.hpp"

#include "evaluation/sequence_moves.hpp"
#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"

namespace fsb {

void draw_distinct_positions(std::uint16_t& a, std::uint16_t& b) {
    do {
        a = static_cast<std::uint16_t>(rand() % job_count);
        b = static_cast<std::uint16_t>(rand() % job_count);
    } while (a == b);
}

void random_insertion_move(job_t* seq) {
    std::uint16_t a = 0;
    std::uint16_t b = 0;
    draw_distinct_positions(a, b);
    const std::int32_t lo = a < b ? a : b;
    const std::int32_t hi = a < b ? b : a;
    // The direction draw comes after the position draws, always.
    if (rand() % 2 != 0) {
        move_job(seq, hi, lo);
    } else {
        move_job(seq, lo, hi);
    }
}

void random_swap_move(job_t* seq) {
    std::uint16_t a = 0;
    std::uint16_t b = 0;
    draw_distinct_positions(a, b);
    const job_t j = seq[a];
    seq[a] = seq[b];
    seq[b] = j;
}

}  // namespace fsb

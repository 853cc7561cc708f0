#pragma once
// Best-improvement local searches that visit every position of a sequence
// once, in a random order, and scan the moves of the job found there.

#include <algorithm>
#include <cstdint>

#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"
#include "types.hpp"

namespace fsb {

// Scans the neighbourhood of position pos against current, applies the best
// strictly improving move (lowest index among equals) and returns the value
// of the sequence afterwards. Draws nothing.
using neighbourhood_scan = flowtime_t (*)(job_t* seq, std::int32_t pos, flowtime_t current);

// Moves of the job at pos to every index but pos and pos - 1: moving it to
// pos - 1 is the same sequence as moving its left neighbour to pos, which the
// scan of pos - 1 already tries.
flowtime_t insertion_neighbourhood_scan(job_t* seq, std::int32_t pos, flowtime_t current);

// Exchanges of the job at pos with every other position.
flowtime_t swap_neighbourhood_scan(job_t* seq, std::int32_t pos, flowtime_t current);

// The shared frame: job_count draws, each probed forward (wrapping to 0) to
// the next position not yet scanned in this call. value is the total
// flowtime of seq; the result is the total flowtime of seq on return.
// scan is a neighbourhood_scan or any callable of that shape.
template <typename Scan>
flowtime_t random_position_order(job_t* seq, flowtime_t value, Scan scan) {
    const std::int32_t n = job_count;
    // The flags belong to positions, not jobs: an applied move shifts jobs, so
    // a job may be scanned twice in one call and another not at all.
    bool visited[MAX_JOBS];
    std::fill(visited, visited + std::max(n, 0), false);
    for (std::int32_t step = 0; step < n; ++step) {
        std::int32_t pos = rand() % n;
        while (visited[pos]) pos = (pos + 1) % n;
        visited[pos] = true;
        value = scan(seq, pos, value);
    }
    return value;
}

flowtime_t random_order_insertion_search(job_t* seq, flowtime_t value);
flowtime_t random_order_swap_search(job_t* seq, flowtime_t value);

}  // namespace fsb

#include "population/random_order_search.hpp"

#include <algorithm>

#include "evaluation/neighbour_evaluation.hpp"
#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"
#include "population/random_moves.hpp"

namespace fsb {

flowtime_t insertion_neighbourhood_scan(job_t* seq, std::int32_t pos, flowtime_t current) {
    const std::int32_t n = job_count;
    std::int32_t best_to = -1;
    // Only a candidate below current can matter, so current is the bound.
    prepare_moves(seq, pos);
    for (std::int32_t i = 0; i < n; ++i) {
        if (i == pos || i == pos - 1) continue;
        const flowtime_t value = moved_job_flowtime(seq, pos, i, current);
        if (value < current) {
            current = value;
            best_to = i;
        }
    }
    if (best_to >= 0) move_job(seq, pos, best_to);
    return current;
}

flowtime_t swap_neighbourhood_scan(job_t* seq, std::int32_t pos, flowtime_t current) {
    prepare_exchanges(seq);
    // Only a candidate below current can matter, so current is the bound.
    const exchange_choice found = best_exchanged_jobs(seq, pos, current);
    if (found.position >= 0) std::swap(seq[pos], seq[found.position]);
    return found.flowtime;
}

flowtime_t random_position_order(job_t* seq, flowtime_t value, neighbourhood_scan scan) {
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

flowtime_t random_order_insertion_search(job_t* seq, flowtime_t value) {
    return random_position_order(seq, value, &insertion_neighbourhood_scan);
}

flowtime_t random_order_swap_search(job_t* seq, flowtime_t value) {
    return random_position_order(seq, value, &swap_neighbourhood_scan);
}

}  // namespace fsb

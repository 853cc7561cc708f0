#include "population/random_order_search.hpp"

#include <algorithm>

#include "evaluation/neighbour_evaluation.hpp"
#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"
#include "population/random_moves.hpp"

namespace fsb {

flowtime_t insertion_neighbourhood_scan(job_t* seq, std::int32_t pos, flowtime_t current) {
    // Only a candidate below current can matter, so current is the bound.
    // Moving the job to pos gives seq back, and to pos - 1 is skipped too.
    prepare_moves(seq, pos);
    const scan_choice found = best_moved_job(seq, pos, pos, pos - 1, current);
    if (found.position >= 0) move_job(seq, pos, found.position);
    return found.flowtime;
}

flowtime_t swap_neighbourhood_scan(job_t* seq, std::int32_t pos, flowtime_t current) {
    prepare_exchanges(seq);
    // Only a candidate below current can matter, so current is the bound.
    const scan_choice found = best_exchanged_jobs(seq, pos, current);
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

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

namespace {

// The best strictly improving exchange of pos over the prepared rows,
// applied. Only a candidate below current can matter, so current is the
// bound.
flowtime_t apply_best_exchange(job_t* seq, std::int32_t pos, flowtime_t current) {
    const scan_choice found = best_exchanged_jobs(seq, pos, current);
    if (found.position >= 0) std::swap(seq[pos], seq[found.position]);
    return found.flowtime;
}

}  // namespace

flowtime_t swap_neighbourhood_scan(job_t* seq, std::int32_t pos, flowtime_t current) {
    prepare_exchanges(seq);
    return apply_best_exchange(seq, pos, current);
}

flowtime_t random_order_insertion_search(job_t* seq, flowtime_t value) {
    return random_position_order(seq, value, &insertion_neighbourhood_scan);
}

flowtime_t random_order_swap_search(job_t* seq, flowtime_t value) {
    // A scan that exchanges nothing leaves seq, and with it the prepared
    // rows, as they were (nothing else writes them during the search), so
    // only the first scan and those after an exchange prepare them.
    bool prepared = false;
    return random_position_order(seq, value, [&prepared](job_t* s, std::int32_t pos, flowtime_t current) {
        if (!prepared) prepare_exchanges(s);
        const flowtime_t after = apply_best_exchange(s, pos, current);
        prepared = !(after < current);
        return after;
    });
}

}  // namespace fsb

#include "population/random_order_search.hpp"

#include <algorithm>

#include "evaluation/neighbour_evaluation.hpp"
#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"
#include "population/random_moves.hpp"

namespace fsb {

namespace {

// The best strictly improving move of the job at pos over the prepared
// rows, applied. Only a candidate below current can matter, so current is
// the bound. Moving the job to pos gives seq back, and to pos - 1 is skipped
// too.
flowtime_t apply_best_move(job_t* seq, std::int32_t pos, flowtime_t current) {
    const scan_choice found = best_moved_job(seq, pos, pos, pos - 1, current);
    if (found.position >= 0) move_job(seq, pos, found.position);
    return found.flowtime;
}

// The best strictly improving exchange of pos over the prepared rows,
// applied. Only a candidate below current can matter, so current is the
// bound.
flowtime_t apply_best_exchange(job_t* seq, std::int32_t pos, flowtime_t current) {
    const scan_choice found = best_exchanged_jobs(seq, pos, current);
    if (found.position >= 0) std::swap(seq[pos], seq[found.position]);
    return found.flowtime;
}

}  // namespace

flowtime_t insertion_neighbourhood_scan(job_t* seq, std::int32_t pos, flowtime_t current) {
    prepare_moves(seq, pos);
    return apply_best_move(seq, pos, current);
}

flowtime_t swap_neighbourhood_scan(job_t* seq, std::int32_t pos, flowtime_t current) {
    prepare_exchanges(seq);
    return apply_best_exchange(seq, pos, current);
}

flowtime_t random_order_insertion_search(job_t* seq, flowtime_t value) {
    // While seq is unchanged, the reference of position pos (seq without the
    // job there) shares its first min(pos, f) rows with that of the position
    // f scanned before, so only the rows behind them are computed again.
    std::int32_t kept_from = -1;  // the last scanned position while seq is unchanged
    return random_position_order(seq, value, [&kept_from](job_t* s, std::int32_t pos, flowtime_t current) {
        prepare_moves(s, pos, kept_from < 0 ? 0 : std::min(kept_from, pos));
        const flowtime_t after = apply_best_move(s, pos, current);
        kept_from = after < current ? -1 : pos;
        return after;
    });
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

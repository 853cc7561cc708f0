#include "population/random_order_search.hpp"

#include <algorithm>

#include "evaluation/neighbour_evaluation.hpp"
#include "evaluation/sequence_moves.hpp"
#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"

namespace fsb {

namespace {

// The best strictly improving move of the job at pos over the prepared
// rows, applied. Only a candidate below current can matter, so current is
// the bound. Moving the job to pos gives seq back, and to pos - 1 is skipped
// too.
scan_choice apply_best_move(job_t* seq, std::int32_t pos, flowtime_t current) {
    const scan_choice found = best_moved_job(seq, pos, pos, pos - 1, current);
    if (found.position >= 0) move_job(seq, pos, found.position);
    return found;
}

// The best strictly improving exchange of pos over the prepared rows,
// applied. Only a candidate below current can matter, so current is the
// bound.
scan_choice apply_best_exchange(job_t* seq, std::int32_t pos, flowtime_t current) {
    const scan_choice found = best_exchanged_jobs(seq, pos, current);
    if (found.position >= 0) std::swap(seq[pos], seq[found.position]);
    return found;
}

}  // namespace

flowtime_t insertion_neighbourhood_scan(job_t* seq, std::int32_t pos, flowtime_t current) {
    prepare_moves(seq, pos);
    return apply_best_move(seq, pos, current).flowtime;
}

flowtime_t swap_neighbourhood_scan(job_t* seq, std::int32_t pos, flowtime_t current) {
    prepare_exchanges(seq);
    return apply_best_exchange(seq, pos, current).flowtime;
}

flowtime_t random_order_insertion_search(job_t* seq, flowtime_t value) {
    // The prepared rows' first ones stay seq's own first rows (nothing else
    // writes them during the search): after a scan at f that moves nothing,
    // the f rows before f (the reference of f starts as seq does); after a
    // move from f to i, the min(f, i) rows before both ends of the move. The
    // reference of pos starts with seq's first pos rows, so a scan at pos
    // computes only the rows behind min(pos, shared_rows).
    std::int32_t shared_rows = 0;
    return random_position_order(seq, value, [&shared_rows](job_t* s, std::int32_t pos, flowtime_t current) {
        prepare_moves(s, pos, std::min(shared_rows, pos));
        const scan_choice found = apply_best_move(s, pos, current);
        shared_rows = found.position < 0 ? pos : std::min(pos, found.position);
        return found.flowtime;
    });
}

flowtime_t random_order_swap_search(job_t* seq, flowtime_t value) {
    // A scan that exchanges nothing leaves seq, and with it the prepared
    // rows, as they were (nothing else writes them during the search); an
    // exchange of pos and i leaves the min(pos, i) rows before both in
    // place. So the first scan prepares all rows, a scan after an exchange
    // only those from its first changed position on.
    std::int32_t current_rows = 0;  // leading prepared rows that are seq's
    return random_position_order(seq, value, [&current_rows](job_t* s, std::int32_t pos, flowtime_t current) {
        if (current_rows < job_count) prepare_exchanges(s, current_rows);
        const scan_choice found = apply_best_exchange(s, pos, current);
        current_rows = found.position < 0 ? job_count : std::min(pos, found.position);
        return found.flowtime;
    });
}

}  // namespace fsb

#include "population/random_order_search.hpp"

#include <algorithm>
#include <utility>

#include "evaluation/neighbour_evaluation.hpp"
#include "evaluation/sequence_moves.hpp"
#include "search/kept_rows.hpp"

namespace fsb {

namespace {

// The best strictly improving move of the job at pos over the prepared
// rows, applied. Only a candidate below current can matter, so current is
// the bound. Moving the job to pos gives seq back, and to pos - 1 is skipped
// too.
scan_choice apply_best_move(departure_cache& cache, job_t* seq, position_t pos, flowtime_t current) {
    const scan_choice found = prepared_insertion_scan(cache, seq, pos, pos, pos - 1, current);
    if (found.position >= 0) move_job(seq, pos, found.position);
    return found;
}

// The best strictly improving exchange of pos over the prepared rows,
// applied. Only a candidate below current can matter, so current is the
// bound.
scan_choice apply_best_exchange(departure_cache& cache, job_t* seq, position_t pos, flowtime_t current,
                                known_exchanges known = nullptr) {
    const scan_choice found = prepared_exchange_scan(cache, seq, pos, current, known);
    if (found.position >= 0) std::swap(seq[pos], seq[found.position]);
    return found;
}

}  // namespace

flowtime_t insertion_neighbourhood_scan(departure_cache& cache, job_t* seq, position_t pos, flowtime_t current) {
    prepare_moves(cache, seq, pos);
    return apply_best_move(cache, seq, pos, current).flowtime;
}

flowtime_t swap_neighbourhood_scan(departure_cache& cache, job_t* seq, position_t pos, flowtime_t current) {
    prepare_exchanges(cache, seq);
    return apply_best_exchange(cache, seq, pos, current).flowtime;
}

flowtime_t random_order_insertion_search(random_order_search_context& search, job_t* seq, flowtime_t value) {
    departure_cache& cache = search.cache;
    // The reference of pos (seq without its job at pos) starts with seq's
    // first pos rows, so a scan at pos computes only the rows behind
    // min(pos, kept).
    position_t kept = 0;
    return random_position_order(
        search.rng, search.visited, seq, value,
        [&cache, &kept](job_t* s, position_t pos, flowtime_t current) {
            prepare_moves(cache, s, pos, std::min(kept, pos));
            const scan_choice found = apply_best_move(cache, s, pos, current);
            kept = rows_kept_after_visit(pos, found.position, pos);
            return found.flowtime;
        },
        search.cancel);
}

flowtime_t random_order_swap_search(random_order_search_context& search, job_t* seq, flowtime_t value) {
    departure_cache& cache = search.cache;
    const position_t n = cache.inst().jobs();
    // The first scan prepares all rows, a scan after an exchange only those
    // from its first changed position on.
    position_t kept = 0;  // leading prepared rows that are seq's
    // Between two exchanges the sequence and the bound (its value) stay as
    // they are, so a scan that found nothing proves every exchange with its
    // position no better: later scans leave those out until the next
    // exchange (see the referenced swap search).
    std::vector<std::uint8_t>& known = search.known_exchanges;
    std::fill(known.begin(), known.end(), std::uint8_t{0});
    return random_position_order(
        search.rng, search.visited, seq, value,
        [&cache, &kept, &known, n](job_t* s, position_t pos, flowtime_t current) {
            if (kept < n) prepare_exchanges(cache, s, kept);
            const scan_choice found = apply_best_exchange(cache, s, pos, current, known.data());
            kept = rows_kept_after_visit(pos, found.position, n);
            note_exchange_visit(known, pos, found);
            return found.flowtime;
        },
        search.cancel);
}

}  // namespace fsb

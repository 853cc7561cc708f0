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

// random_position_order with its visits evaluated ahead: the call's draws
// are taken first, as the visits would take them one by one, and a round of
// the remaining positions ends at the first visit that finds a move, which
// is then applied. visit(ahead, member, seq, pos, value) is the scan of pos with
// the member's scratch.
template <typename Visit, typename Apply>
flowtime_t speculated_position_order(random_order_search_context& search, job_t* seq, flowtime_t value, Visit visit,
                                     Apply apply) {
    speculative_visits& ahead = *search.ahead;
    const position_t n = static_cast<position_t>(search.visited.size());
    std::vector<position_t>& positions = ahead.positions();
    std::fill(search.visited.begin(), search.visited.end(), std::uint8_t{0});
    for (position_t step = 0; step < n; ++step)
        positions[static_cast<std::size_t>(step)] = next_unvisited(search.rng, search.visited);
    ahead.begin_search();
    position_t done = 0;  // visits committed
    const auto round = [&](visit_member& member, position_t k) {
        return visit(ahead, member, seq, positions[static_cast<std::size_t>(done + k)], value);
    };
    const cancellation cancel = search.cancel;
    while (done < n) {
        if (cancel.requested()) return value;
        const first_improvement first = ahead.first_success(n - done, round, [&cancel] { return cancel.requested(); });
        if (cancel.requested() || first.index == n - done) return value;
        const position_t pos = positions[static_cast<std::size_t>(done + first.index)];
        apply(seq, pos, first.found.position);
        ahead.note_move(pos, first.found.position);
        value = first.found.flowtime;
        done += first.index + 1;
    }
    return value;
}

// A member's insertion visit: its rows are those of seq without its job at
// the last position it visited, the first min(kept, pos) of them this
// reference's too.
scan_choice member_move_visit(speculative_visits&, visit_member& member, const job_t* seq, position_t pos,
                              flowtime_t current) {
    prepare_moves(member.cache, seq, pos, std::min(member.kept, pos));
    member.kept = pos;
    return prepared_insertion_scan(member.cache, seq, pos, pos, pos - 1, current);
}

// A member's swap visit, leaving out what the round's failed visits have
// proved so far (see the referenced swap search).
scan_choice member_exchange_visit(speculative_visits& ahead, visit_member& member, const job_t* seq, position_t pos,
                                  flowtime_t current) {
    const position_t n = member.cache.inst().jobs();
    if (member.kept < n) prepare_exchanges(member.cache, seq, member.kept);
    member.kept = n;
    ahead.learn_failed_exchanges(member);
    const scan_choice found = prepared_exchange_scan(member.cache, seq, pos, current, member.known_exchanges.data());
    if (found.position < 0) ahead.tell_failed_exchange(pos);
    return found;
}

void exchange_jobs(job_t* seq, position_t a, position_t b) { std::swap(seq[a], seq[b]); }

bool speculating(const random_order_search_context& search) {
    return search.ahead != nullptr && search.ahead->active();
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
    if (speculating(search)) return speculated_position_order(search, seq, value, member_move_visit, move_job);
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
    if (speculating(search)) return speculated_position_order(search, seq, value, member_exchange_visit, exchange_jobs);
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

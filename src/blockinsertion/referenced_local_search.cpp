#include "blockinsertion/referenced_local_search.hpp"

#include <algorithm>
#include <utility>

#include "evaluation/flowtime_evaluation.hpp"
#include "evaluation/sequence_moves.hpp"
#include "evaluation/trial_evaluation.hpp"
#include "search/kept_rows.hpp"
#include "search/local_search_alternation.hpp"

namespace fsb {

namespace {

// visit_insertion_scan with kept_rows leading rows of cache taken as those
// of seq without its job at p (see referenced_insertion_search), which it
// writes to partial.
scan_choice job_insertion_scan(departure_cache& cache, job_t* partial, const job_t* seq, position_t p,
                               flowtime_t running_best, position_t kept_rows) {
    const position_t n = cache.inst().jobs();
    if (n < 2) return {running_best, -1};  // a single job has no other position
    const job_t job = seq[p];
    sequence_without(seq, n, p, partial);
    refresh_departure_prefix(cache, partial, kept_rows, n - 1);
    // Inserting the job back into the sequence without it at position i is
    // the move from p to i. Position p would give back seq itself; p - 1 and
    // p + 1 are real moves.
    return prefix_insertion_scan(cache, partial, n - 1, &job, 1, p, -1, running_best);
}

position_t position_of(const job_t* seq, job_t job) {
    position_t p = 0;
    while (seq[p] != job) ++p;  // the reference holds the jobs of seq
    return p;
}

// The frame both searches share. scan finds the visited job's best strictly
// improving move against the running best; apply makes it in seq.
template <typename Scan, typename Apply>
flowtime_t referenced_search(const job_t* reference, position_t n, job_t* seq, flowtime_t flowtime, Scan scan,
                             Apply apply, cancellation cancel) {
    if (n <= 0) return flowtime;
    // Never reset between visits: a later move must beat every earlier value.
    flowtime_t running_best = flowtime;
    position_t r = 0;
    position_t failures = 0;
    do {
        // Only the token, never the budget: a cancelled replication is dropped.
        if (cancel.requested()) return running_best;
        const position_t p = position_of(seq, reference[r]);
        const scan_choice found = scan(seq, p, running_best);
        if (found.position >= 0) {
            apply(seq, p, found.position);
            running_best = found.flowtime;
            failures = 0;
        } else {
            ++failures;
        }
        // An improvement does not restart the order: the visits go on
        // cyclically until n of them in a row have failed.
        r = (r + 1) % n;
    } while (failures < n);
    return running_best;
}

// The same frame with its visits evaluated ahead: visit(ahead, member, seq,
// p, running_best) is the scan of the job at p with the member's scratch, and
// a round of the reference's next n visits ends at the first that finds a
// move, which is then applied; the round that finds none is the n failures
// in a row that end the search.
template <typename Visit, typename Apply>
flowtime_t speculated_search(speculative_visits& ahead, const job_t* reference, position_t n, job_t* seq,
                             flowtime_t flowtime, Visit visit, Apply apply, cancellation cancel) {
    if (n <= 0) return flowtime;
    ahead.begin_search();
    flowtime_t running_best = flowtime;
    position_t r = 0;
    const auto round = [&](visit_member& member, position_t k) {
        return visit(ahead, member, seq, position_of(seq, reference[(r + k) % n]), running_best);
    };
    for (;;) {
        if (cancel.requested()) return running_best;
        const first_improvement first = ahead.first_success(n, round, [&cancel] { return cancel.requested(); });
        if (cancel.requested() || first.index == n) return running_best;
        r = (r + first.index) % n;
        const position_t p = position_of(seq, reference[r]);
        apply(seq, p, first.found.position);
        ahead.note_move(p, first.found.position);
        running_best = first.found.flowtime;
        r = (r + 1) % n;
    }
}

void exchange_jobs(job_t* seq, position_t p, position_t i) { std::swap(seq[p], seq[i]); }

bool speculating(const referenced_search_context& search) { return search.ahead != nullptr && search.ahead->active(); }

// A member's visit of the insertion search: its rows are the committed
// sequence's for member.kept positions, and after the visit those of the
// sequence without its job at p, whose first p rows are the sequence's.
scan_choice member_insertion_visit(speculative_visits&, visit_member& member, const job_t* seq, position_t p,
                                   flowtime_t running_best) {
    const scan_choice found =
        job_insertion_scan(member.cache, member.partial.data(), seq, p, running_best, std::min(member.kept, p));
    member.kept = p;
    return found;
}

// A member's visit of the swap search: it leaves out what the round's failed
// visits, before or after it, have proved so far. Each holds for the
// round's sequence and running best, which every visit of the round sees,
// so no decision changes.
scan_choice member_exchange_visit(speculative_visits& ahead, visit_member& member, const job_t* seq, position_t p,
                                  flowtime_t running_best) {
    const position_t n = member.cache.inst().jobs();
    if (member.kept < n) refresh_departure_prefix(member.cache, seq, member.kept, n);
    member.kept = n;
    ahead.learn_failed_exchanges(member);
    const scan_choice found =
        prefix_exchange_scan(member.cache, seq, n, p, running_best, member.known_exchanges.data());
    if (found.position < 0) ahead.tell_failed_exchange(p);
    return found;
}

}  // namespace

scan_choice visit_insertion_scan(referenced_search_context& search, const job_t* seq, position_t p,
                                 flowtime_t running_best) {
    return job_insertion_scan(search.cache, search.partial.data(), seq, p, running_best, 0);
}

scan_choice visit_exchange_scan(departure_cache& cache, const job_t* seq, position_t p, flowtime_t running_best) {
    const position_t n = cache.inst().jobs();
    // seq stays unchanged during the scan, so it is the base of every trial.
    build_departure_prefix(cache, seq, n);
    return prefix_exchange_scan(cache, seq, n, p, running_best);
}

flowtime_t referenced_insertion_search(referenced_search_context& search, job_t* seq, flowtime_t flowtime) {
    if (speculating(search))
        return speculated_search(*search.ahead, search.reference, search.cache.inst().jobs(), seq, flowtime,
                                 member_insertion_visit, move_job, search.cancel);
    // Seq without its job at p starts with seq's first p rows, so a visit at
    // p computes only the rows behind min(p, kept).
    position_t kept = 0;
    const auto scan = [&search, &kept](const job_t* s, position_t p, flowtime_t running_best) {
        const scan_choice found =
            job_insertion_scan(search.cache, search.partial.data(), s, p, running_best, std::min(kept, p));
        kept = rows_kept_after_visit(p, found.position, p);
        return found;
    };
    return referenced_search(search.reference, search.cache.inst().jobs(), seq, flowtime, scan, move_job,
                             search.cancel);
}

flowtime_t referenced_swap_search(referenced_search_context& search, job_t* seq, flowtime_t flowtime) {
    departure_cache& cache = search.cache;
    const position_t n = cache.inst().jobs();
    if (speculating(search))
        return speculated_search(*search.ahead, search.reference, n, seq, flowtime, member_exchange_visit,
                                 exchange_jobs, search.cancel);
    // Between two exchanges the sequence and the running best stay as they
    // are, so a visit that found nothing proves every exchange with its
    // position no better: the visits after it leave those out. The first
    // exchange made ends what is known.
    std::vector<std::uint8_t>& known = search.known_exchanges;
    std::fill(known.begin(), known.end(), std::uint8_t{0});
    // The first visit builds all rows, a visit after an exchange only those
    // from its first changed position on.
    position_t kept = 0;  // leading rows of the cache that are seq's
    const auto scan = [&cache, &kept, &known, n](const job_t* s, position_t p, flowtime_t running_best) {
        if (kept < n) refresh_departure_prefix(cache, s, kept, n);
        const scan_choice found = prefix_exchange_scan(cache, s, n, p, running_best, known.data());
        kept = rows_kept_after_visit(p, found.position, n);
        note_exchange_visit(known, p, found);
        return found;
    };
    return referenced_search(search.reference, n, seq, flowtime, scan, exchange_jobs, search.cancel);
}

flowtime_t referenced_local_search(referenced_search_context& search, random_stream& rng, job_t* seq,
                                   flowtime_t flowtime) {
    return alternate_local_searches(
        rng, seq, flowtime, [&search](job_t* s, flowtime_t v) { return referenced_insertion_search(search, s, v); },
        [&search](job_t* s, flowtime_t v) { return referenced_swap_search(search, s, v); });
}

}  // namespace fsb

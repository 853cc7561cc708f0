#include "blockinsertion/referenced_local_search.hpp"

#include <algorithm>
#include <utility>

#include "blockinsertion/reference_sequence.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "evaluation/sequence_moves.hpp"
#include "evaluation/trial_evaluation.hpp"
#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"

namespace fsb {

namespace {

// best_job_insertion with kept_rows leading rows of departure_prefix taken
// as those of seq without its job at p (see referenced_insertion_search).
scan_result job_insertion_scan(const job_t* seq, std::int32_t p, flowtime_t running_best, std::int32_t kept_rows) {
    const std::int32_t n = job_count;
    if (n < 2) return {running_best, -1};  // a single job has no other position
    const job_t job = seq[p];
    sequence partial;
    std::copy(seq, seq + p, partial);
    std::copy(seq + p + 1, seq + n, partial + p);
    refresh_departure_prefix(partial, kept_rows, n - 1);
    // Inserting the job back into the sequence without it at position i is
    // the move from p to i. Position p would give back seq itself; p - 1 and
    // p + 1 are real moves.
    const scan_choice found = best_insertion(partial, n - 1, &job, 1, p, -1, running_best);
    return {found.flowtime, found.position};
}

}  // namespace

scan_result best_job_insertion(const job_t* seq, std::int32_t p, flowtime_t running_best) {
    return job_insertion_scan(seq, p, running_best, 0);
}

scan_result best_job_exchange(const job_t* seq, std::int32_t p, flowtime_t running_best) {
    // seq stays unchanged during the scan, so it is the base of every trial.
    build_departure_prefix(seq, job_count);
    const scan_choice found = best_exchange(seq, job_count, p, running_best);
    return {found.flowtime, found.position};
}

namespace {

// The frame both searches share. scan finds the visited job's best strictly
// improving move against the running best; apply makes it in seq.
template <typename Scan, typename Apply>
flowtime_t referenced_search(job_t* seq, flowtime_t flowtime, Scan scan, Apply apply) {
    const std::int32_t n = job_count;
    if (n <= 0) return flowtime;
    // Never reset between visits: a later move must beat every earlier value.
    flowtime_t running_best = flowtime;
    std::int32_t r = 0;
    std::int32_t failures = 0;
    do {
        const job_t job = reference_sequence[r];
        std::int32_t p = 0;
        while (seq[p] != job) ++p;  // reference_sequence holds the jobs of seq
        const scan_result found = scan(seq, p, running_best);
        if (found.position >= 0) {
            apply(seq, p, found.position);
            running_best = found.flowtime;
            failures = 0;
        } else {
            ++failures;
        }
        // An improvement does not restart the order: the visits go on
        // cyclically until job_count of them in a row have failed.
        r = (r + 1) % n;
    } while (failures < n);
    return running_best;
}

void exchange_jobs(job_t* seq, std::int32_t p, std::int32_t i) { std::swap(seq[p], seq[i]); }

}  // namespace

flowtime_t referenced_insertion_search(job_t* seq, flowtime_t flowtime) {
    // Nothing else writes departure_prefix during the search, so its first
    // rows stay those of seq's own first rows: after a visit at f that moves
    // nothing, the f rows before f (seq without its job at f starts as seq
    // does); after a move from f to i, the min(f, i) rows before both ends
    // of the move, which it leaves in place. Seq without its job at p starts
    // with seq's first p rows, so a visit at p computes only the rows behind
    // min(p, shared_rows).
    std::int32_t shared_rows = 0;
    const auto scan = [&shared_rows](const job_t* s, std::int32_t p, flowtime_t running_best) {
        const scan_result found = job_insertion_scan(s, p, running_best, std::min(shared_rows, p));
        shared_rows = found.position < 0 ? p : std::min(p, found.position);
        return found;
    };
    return referenced_search(seq, flowtime, scan, move_job);
}

flowtime_t referenced_swap_search(job_t* seq, flowtime_t flowtime) {
    // A visit that exchanges nothing leaves seq, and with it the rows in
    // departure_prefix, as they were (nothing else writes them during the
    // search); an exchange of p and i leaves the min(p, i) rows before both
    // in place. So the first visit builds all rows, a visit after an
    // exchange only those from its first changed position on.
    std::int32_t current_rows = 0;  // leading rows of departure_prefix that are seq's
    const auto scan = [&current_rows](const job_t* s, std::int32_t p, flowtime_t running_best) {
        if (current_rows < job_count) refresh_departure_prefix(s, current_rows, job_count);
        const scan_choice found = best_exchange(s, job_count, p, running_best);
        current_rows = found.position < 0 ? job_count : std::min(p, found.position);
        return scan_result{found.flowtime, found.position};
    };
    return referenced_search(seq, flowtime, scan, exchange_jobs);
}

flowtime_t referenced_local_search(job_t* seq, flowtime_t flowtime) {
    bool swap_turn = uniform_draw(0.0, 1.0) >= 0.5;
    const std::int32_t n = job_count;
    std::int32_t runs = 0;
    flowtime_t value = flowtime;
    sequence work;
    for (;;) {
        std::copy(seq, seq + n, work);
        ++runs;
        const flowtime_t result =
            swap_turn ? referenced_swap_search(work, value) : referenced_insertion_search(work, value);
        // The first run is always taken, so both neighbourhoods run at least once.
        if (!(result < value || runs == 1)) return value;
        swap_turn = !swap_turn;
        value = result;
        std::copy(work, work + n, seq);
    }
}

}  // namespace fsb

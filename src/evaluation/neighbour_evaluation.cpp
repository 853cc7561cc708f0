#include "evaluation/neighbour_evaluation.hpp"

#include "evaluation/evaluation_form.hpp"
#include "evaluation/candidate_scans.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "evaluation/schedule_coupling.hpp"
#include "evaluation/sequence_moves.hpp"
#include "instances/current_instance.hpp"

namespace fsb {

namespace {

// The prepared sequence without its moved job, the reference of the moves.
thread_local constinit sequence moves_reference = {};

flowtime_t plain_moved_job_flowtime(const job_t* seq, int from, int to) {
    sequence trial;
    for (int i = 0; i < job_count; ++i) trial[i] = seq[i];
    move_job(trial, from, to);
    return total_flowtime(trial);
}

flowtime_t plain_exchanged_jobs_flowtime(const job_t* seq, int a, int b) {
    sequence trial;
    for (int i = 0; i < job_count; ++i) trial[i] = seq[i];
    trial[a] = seq[b];
    trial[b] = seq[a];
    return total_flowtime(trial);
}

}  // namespace

void prepare_moves(const job_t* seq, std::int32_t from, std::int32_t kept_rows) {
    if (plain_evaluation()) return;
    const int n = job_count;
    for (int i = 0; i < from; ++i) moves_reference[i] = seq[i];
    for (int i = from + 1; i < n; ++i) moves_reference[i - 1] = seq[i];
    // Row 0 is always written, as build_departure_prefix does.
    refresh_departure_prefix(moves_reference, kept_rows, n - 1 < 1 ? 1 : n - 1);
}

// Moving the job at from to position to is inserting it before element to
// of the sequence without it.
flowtime_t moved_job_flowtime(const job_t* seq, std::int32_t from, std::int32_t to, flowtime_t bound) {
    return plain_evaluation() ? plain_moved_job_flowtime(seq, from, to)
                              : coupling::insertion_flowtime(moves_reference, job_count - 1, &seq[from], 1, to, bound);
}

scan_choice best_moved_job(const job_t* seq, std::int32_t from, std::int32_t skip, std::int32_t also_skip,
                           flowtime_t bound) {
    if (!plain_evaluation())
        return coupling::best_insertion(moves_reference, job_count - 1, &seq[from], 1, skip, also_skip, bound);
    return scan_insertions(job_count - 1, skip, also_skip, bound,
                           [&](std::int32_t i, flowtime_t) { return plain_moved_job_flowtime(seq, from, i); });
}

void prepare_exchanges(const job_t* seq, std::int32_t kept_rows) {
    // Row 0 is always written, as build_departure_prefix does.
    if (!plain_evaluation()) refresh_departure_prefix(seq, kept_rows, job_count < 1 ? 1 : job_count);
}

flowtime_t exchanged_jobs_flowtime(const job_t* seq, std::int32_t a, std::int32_t b, flowtime_t bound) {
    return plain_evaluation() ? plain_exchanged_jobs_flowtime(seq, a, b)
                              : coupling::exchange_flowtime(seq, job_count, a, b, bound);
}

scan_choice best_exchanged_jobs(const job_t* seq, std::int32_t p, flowtime_t bound) {
    if (!plain_evaluation()) return coupling::best_exchange(seq, job_count, p, bound);
    return scan_exchanges(job_count, p, bound,
                          [&](std::int32_t i, flowtime_t) { return plain_exchanged_jobs_flowtime(seq, p, i); });
}

flowtime_t reprepare_from(const job_t* seq, std::int32_t position) {
    if (plain_evaluation()) return total_flowtime(seq);
    refresh_departure_prefix(seq, position, job_count);
    return departure_prefix_flowtime[job_count];
}

}  // namespace fsb

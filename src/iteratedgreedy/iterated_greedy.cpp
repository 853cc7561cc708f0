#include "iteratedgreedy/iterated_greedy.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "evaluation/candidate_scans.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "evaluation/sequence_moves.hpp"
#include "evaluation/trial_evaluation.hpp"
#include "search/iteration_loop.hpp"

namespace fsb {

namespace {

// seq[0..length-1] with job put in at position: the jobs from there on move
// one place back.
void put_in(job_t* seq, position_t length, position_t position, job_t job) {
    std::copy_backward(seq + position, seq + length, seq + length + 1);
    seq[position] = job;
}

// The jobs by decreasing total processing time, the lower index first of
// equal ones.
void by_decreasing_total_time(const instance& inst, job_t* out) {
    const position_t n = inst.jobs();
    std::iota(out, out + n, job_t{0});
    const auto total = [&inst](job_t j) {
        std::int64_t sum = 0;
        for (position_t k = 0; k < inst.machines(); ++k) sum += inst.time(j, k);
        return sum;
    };
    std::stable_sort(out, out + n, [&total](job_t a, job_t b) { return total(a) > total(b); });
}

// The visits of one round of the local search evaluated ahead (the round's
// order already drawn): a run of the remaining visits ends at the first
// that finds a move, which is then applied. Returns the value of seq on
// return; improved tells whether a move was made.
flowtime_t speculated_round(ig_context& ctx, job_t* seq, flowtime_t value, bool& improved) {
    const position_t n = ctx.inst.jobs();
    const job_t* const order = ctx.order.data();
    position_t done = 0;  // visits committed
    const auto round = [&](visit_member& member, position_t k) {
        const job_t job = order[done + k];
        const position_t at = static_cast<position_t>(std::find(seq, seq + n, job) - seq);
        sequence_without(seq, n, at, member.partial.data());
        build_departure_prefix(member.cache, member.partial.data(), n - 1);
        return prefix_insertion_scan(member.cache, member.partial.data(), n - 1, &job, 1, -1, -1, value);
    };
    while (done < n) {
        if (ctx.clock.cancelled()) return value;
        const first_improvement first =
            ctx.ahead.first_success(n - done, round, [&ctx] { return ctx.clock.cancelled(); });
        if (ctx.clock.cancelled() || first.index == n - done) return value;
        const job_t job = order[done + first.index];
        move_job(seq, static_cast<position_t>(std::find(seq, seq + n, job) - seq), first.found.position);
        value = first.found.flowtime;
        improved = true;
        done += first.index + 1;
    }
    return value;
}

}  // namespace

flowtime_t insert_at_best_position(ig_context& ctx, job_t* seq, position_t length, job_t job) {
    if (length == 0) {  // alone, the job leaves the last machine when its times are done
        seq[0] = job;
        flowtime_t sum = 0;
        for (position_t k = 0; k < ctx.inst.machines(); ++k) sum += ctx.inst.time(job, k);
        return sum;
    }
    build_departure_prefix(ctx.cache, seq, length);
    const scan_choice best = prefix_insertion_scan(ctx.cache, seq, length, &job, 1, -1, -1, NO_VALUE);
    put_in(seq, length, best.position, job);
    return best.flowtime;
}

flowtime_t insertion_local_search(ig_context& ctx, job_t* seq, flowtime_t value) {
    const position_t n = ctx.inst.jobs();
    job_t* const order = ctx.order.data();
    job_t* const partial = ctx.partial.data();
    for (bool improved = true; improved;) {
        improved = false;
        std::iota(order, order + n, job_t{0});
        for (position_t i = n - 1; i >= 1; --i) std::swap(order[i], order[ctx.rng.draw() % (i + 1)]);
        if (n < 2) break;  // one job: its only place is its own
        if (ctx.ahead.active()) {
            value = speculated_round(ctx, seq, value, improved);
            if (ctx.clock.cancelled()) return value;
            continue;
        }
        for (position_t v = 0; v < n; ++v) {
            // Only the token is tested inside an iteration, never the budget.
            if (ctx.clock.cancelled()) return value;
            const job_t job = order[v];
            const position_t at = static_cast<position_t>(std::find(seq, seq + n, job) - seq);
            sequence_without(seq, n, at, partial);
            build_departure_prefix(ctx.cache, partial, n - 1);
            // Against the value as bound: the best place, the earliest of
            // equal ones, when it is strictly lower; none otherwise.
            const scan_choice best = prefix_insertion_scan(ctx.cache, partial, n - 1, &job, 1, -1, -1, value);
            if (best.position < 0) continue;
            move_job(seq, at, best.position);
            value = best.flowtime;
            improved = true;
        }
    }
    return value;
}

void ig_start(ig_context& ctx) {
    const position_t n = ctx.inst.jobs();
    job_t* const seq = ctx.candidate.data();
    job_t* const sorted = ctx.removed.data();
    by_decreasing_total_time(ctx.inst, sorted);
    flowtime_t value = NO_VALUE;
    for (position_t k = 0; k < n; ++k) {
        if (ctx.clock.cancelled()) break;
        value = insert_at_best_position(ctx, seq, k, sorted[k]);
    }
    if (!ctx.clock.cancelled()) value = insertion_local_search(ctx, seq, value);
    ctx.current.assign(seq, value);
    ctx.best.assign(seq, value);
}

void ig_iteration(ig_context& ctx) {
    const position_t n = ctx.inst.jobs();
    job_t* const seq = ctx.candidate.data();
    job_t* const removed = ctx.removed.data();
    const position_t d = std::min(ctx.params.destruction_size, n - 1);
    std::copy(ctx.current.jobs(), ctx.current.jobs() + n, seq);

    position_t length = n;
    for (position_t k = 0; k < d; ++k) {
        const position_t at = ctx.rng.draw() % length;
        removed[k] = seq[at];
        std::copy(seq + at + 1, seq + length, seq + at);
        --length;
    }
    flowtime_t value = ctx.current.flowtime();
    for (position_t k = 0; k < d; ++k) {
        if (ctx.clock.cancelled()) return;
        value = insert_at_best_position(ctx, seq, length, removed[k]);
        ++length;
    }
    value = insertion_local_search(ctx, seq, value);
    if (ctx.clock.cancelled()) return;

    // No worse: taken without a draw. Worse: one draw, whatever the
    // temperature, taken when it is below exp(-loss / temperature).
    if (value <= ctx.current.flowtime()) {
        ctx.current.assign(seq, value);
        if (value < ctx.best.flowtime()) ctx.best.assign(seq, value);
        return;
    }
    const double u = ctx.rng.uniform_draw(0.0, 1.0);
    if (ctx.temperature > 0.0 && u < std::exp(-static_cast<double>(value - ctx.current.flowtime()) / ctx.temperature))
        ctx.current.assign(seq, value);
}

void iterated_greedy(ig_context& ctx) {
    ig_start(ctx);
    run_iterations(ctx.clock, ctx.best, [&ctx] { ig_iteration(ctx); });
}

}  // namespace fsb

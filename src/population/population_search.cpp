#include "population/population_search.hpp"

#include <algorithm>
#include <cstdint>

#include "construction/random_greedy.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "population/alternating_local_search.hpp"
#include "population/population.hpp"
#include "population/random_moves.hpp"
#include "population/relinking.hpp"
#include "search/iteration_loop.hpp"

namespace fsb {

namespace {

// Perturbs trial by a random insertion (odd draw) or swap (even draw) move;
// keeps it in chosen when it beats trial_best strictly, so ties keep the
// earlier trial.
void run_trial(varnel_context& ctx, job_t* trial, job_t* chosen, flowtime_t& trial_best) {
    const position_t n = ctx.inst.jobs();
    if (ctx.rng.draw() % 2 != 0) {
        random_insertion_move(ctx.rng, trial, n);
    } else {
        random_swap_move(ctx.rng, trial, n);
    }
    const flowtime_t value = total_flowtime(ctx.cache, trial);
    if (value < trial_best) {
        trial_best = value;
        std::copy(trial, trial + n, chosen);
    }
}

// The end of both phases: the best trial goes through the local search and
// then competes for the worst member's slot.
void finish_phase(varnel_context& ctx, job_t* chosen, flowtime_t trial_best) {
    const flowtime_t value = alternating_local_search(ctx.local_search, chosen, trial_best);
    offer_to_member(ctx, chosen, value, ctx.members.worst_member());
}

}  // namespace

void offer_to_member(varnel_context& ctx, const job_t* candidate, flowtime_t value, position_t k) {
    if (!(value < ctx.members.flowtime(k))) return;
    const position_t n = ctx.inst.jobs();
    std::copy(candidate, candidate + n, ctx.members.member(k));
    ctx.members.flowtime(k) = value;
    if (value < ctx.best.flowtime()) ctx.best.assign(candidate, value);
}

void population_iteration(varnel_context& ctx) {
    const position_t n = ctx.inst.jobs();
    const position_t trials = ctx.params.trials_per_phase;
    job_t* trial = ctx.trial.data();
    job_t* chosen = ctx.chosen.data();
    population& members = ctx.members;

    // Best-based phase: every trial starts from the same best sequence; a
    // new best is made only when the phase ends.
    flowtime_t trial_best = NO_VALUE;
    for (position_t t = 0; t < trials; ++t) {
        std::copy(ctx.best.sequence().begin(), ctx.best.sequence().end(), trial);
        run_trial(ctx, trial, chosen, trial_best);
    }
    finish_phase(ctx, chosen, trial_best);
    // Only the token is tested inside an iteration, never the budget: a
    // cancelled replication is dropped, so no decision changes.
    if (ctx.clock.cancelled()) return;

    // Member-based phase: a fresh member for every trial, repeats allowed;
    // the member index is drawn before the trial's own draws.
    trial_best = NO_VALUE;
    for (position_t t = 0; t < trials; ++t) {
        const position_t k = ctx.rng.draw() % members.size();
        std::copy(members.member(k), members.member(k) + n, trial);
        run_trial(ctx, trial, chosen, trial_best);
    }
    finish_phase(ctx, chosen, trial_best);
    if (ctx.clock.cancelled()) return;

    // Relinking competes with the member it started from, not the worst one.
    const position_t k = ctx.rng.draw() % members.size();
    const flowtime_t relinked =
        relink_toward_best(ctx.cache, ctx.rng, ctx.relinking, ctx.best.jobs(), members.member(k), chosen);
    offer_to_member(ctx, chosen, relinked, k);

    const flowtime_t built = random_construction(ctx.cache, ctx.workspace, ctx.rng, ctx.constructed.data());
    offer_to_member(ctx, ctx.constructed.data(), built, members.worst_member());
}

void population_search(varnel_context& ctx) {
    run_iterations(ctx.clock, ctx.best, [&ctx] { population_iteration(ctx); });
}

void varnel_replication(varnel_context& ctx) {
    init_population(ctx);
    population_search(ctx);
}

}  // namespace fsb

#include "population/population_search.hpp"

#include <algorithm>

#include "construction/random_greedy.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "harness/replication_result.hpp"
#include "harness/run_clock.hpp"
#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"
#include "population/alternating_local_search.hpp"
#include "population/population.hpp"
#include "population/random_moves.hpp"
#include "population/relinking.hpp"

namespace fsb {

namespace {

constexpr int TRIALS_PER_PHASE = 6;

// Perturbs trial by a random insertion (odd draw) or swap (even draw) move;
// keeps it in chosen when it beats trial_best strictly, so ties keep the
// earlier trial.
void run_trial(job_t* trial, job_t* chosen, flowtime_t& trial_best) {
    if (rand() % 2 != 0) {
        random_insertion_move(trial);
    } else {
        random_swap_move(trial);
    }
    const flowtime_t value = total_flowtime(trial);
    if (value < trial_best) {
        trial_best = value;
        std::copy(trial, trial + job_count, chosen);
    }
}

// The end of both phases: the best trial goes through the local search and
// then competes for the worst member's slot.
void finish_phase(job_t* chosen, flowtime_t trial_best) {
    const flowtime_t value = alternating_local_search(chosen, trial_best);
    offer_to_member(chosen, value, worst_member());
}

}  // namespace

std::int32_t worst_member() {
    std::int32_t worst = 0;
    for (std::int32_t k = 1; k < population_size; ++k)
        if (population_flowtime[k] > population_flowtime[worst]) worst = k;
    return worst;
}

void offer_to_member(const job_t* candidate, flowtime_t value, std::int32_t k) {
    if (!(value < population_flowtime[k])) return;
    const std::int32_t n = job_count;
    std::copy(candidate, candidate + n, population[k]);
    population_flowtime[k] = value;
    if (value < best_flowtime) {
        best_flowtime = value;
        std::copy(candidate, candidate + n, best_sequence);
    }
}

void population_iteration() {
    const std::int32_t n = job_count;
    sequence trial;
    sequence chosen;
    sequence constructed;

    // Best-based phase: every trial starts from the same best_sequence; a new
    // best is made only when the phase ends.
    flowtime_t trial_best = NO_VALUE;
    for (int t = 0; t < TRIALS_PER_PHASE; ++t) {
        std::copy(best_sequence, best_sequence + n, trial);
        run_trial(trial, chosen, trial_best);
    }
    finish_phase(chosen, trial_best);

    // Member-based phase: a fresh member for every trial, repeats allowed;
    // the member index is drawn before the trial's own draws.
    trial_best = NO_VALUE;
    for (int t = 0; t < TRIALS_PER_PHASE; ++t) {
        const std::int32_t k = rand() % population_size;
        std::copy(population[k], population[k] + n, trial);
        run_trial(trial, chosen, trial_best);
    }
    finish_phase(chosen, trial_best);

    // Relinking competes with the member it started from, not the worst one.
    const std::int32_t k = rand() % population_size;
    const flowtime_t relinked = relink_toward_best(population[k], chosen);
    offer_to_member(chosen, relinked, k);

    const flowtime_t built = random_construction(constructed);
    offer_to_member(constructed, built, worst_member());
}

void population_search() {
    flowtime_t stamped = best_flowtime;
    best_found_tick = current_tick();
    std::int64_t iterations = 0;
    do {
        population_iteration();
        ++iterations;
        // One stamp per iteration, after all four steps, so it carries the
        // iteration's final best.
        if (stamped > best_flowtime) {
            best_found_tick = current_tick();
            stamped = best_flowtime;
        }
    } while (budget_allows_another_pass(iterations));
}

void varnel_replication() {
    init_population();
    population_search();
}

}  // namespace fsb

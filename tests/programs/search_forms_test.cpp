// Whole searches in the plain and the fast evaluation form: with the same
// seed and iteration budget they make the same decisions, so they leave the
// same sequences, values and random stream behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "blockinsertion/block_move.hpp"
#include "blockinsertion/referenced_local_search.hpp"
#include "blockinsertion/tosken_context.hpp"
#include "blockinsertion/tosken_replication.hpp"
#include "construction/construction_workspace.hpp"
#include "construction/greedy_construction.hpp"
#include "construction/multi_start_construction.hpp"
#include "evaluation/departure_cache.hpp"
#include "evaluation/evaluation_form.hpp"
#include "instances/instance.hpp"
#include "population/varnel_context.hpp"
#include "population/varnel_replication.hpp"
#include "programs/program_table.hpp"
#include "search/solve.hpp"

namespace fsb {
namespace {

// What a run leaves: the result, the members and the next draw of the stream.
struct run_outcome {
    std::vector<job_t> best;
    flowtime_t best_value;
    // Empty where a run keeps no population; the block insertion run puts its reference sequence
    // here, so that is compared too.
    std::vector<std::vector<job_t>> members;
    // Drawn once the run is over: two forms may agree on every sequence and still have taken a
    // different number of random values, and the next draw can show that. Constructions are given
    // no stream and leave 0.
    int next_draw;
    bool operator==(const run_outcome&) const = default;
};

// The fast form with its AVX2 lanes where the CPU has them, and without
// them, as a CPU without AVX2 runs it.
constexpr evaluation_form FAST_FORMS[] = {evaluation_form::fast, evaluation_form::fast_scalar};

// Any form other than fast reads as scalar, so this suits the entries of FAST_FORMS but not the
// plain form.
std::string form_name(evaluation_form form) { return form == evaluation_form::fast ? " lanes" : " scalar"; }

// Seed and iterations are the same for every form, so a difference between two runs can only come
// from the form.
solve_settings settings_in(evaluation_form form, std::int32_t iterations) {
    solve_settings settings;
    settings.seed = 100;
    settings.budget.iterations = iterations;
    settings.form = form;
    return settings;
}

// Every fast form leaves what the plain form leaves.
void expect_same_in_every_form(const std::function<run_outcome(evaluation_form)>& run, const std::string& what) {
    // The plain outcome is computed once and serves as the reference for each fast form. The
    // callable must build its cache or context anew on each call, or one form would start from
    // what another left behind.
    const run_outcome plain = run(evaluation_form::plain);
    for (evaluation_form form : FAST_FORMS) EXPECT_EQ(run(form), plain) << what << form_name(form);
}

TEST(SearchForms, GreedyIsTheSameOnEverySize) {
    for (double weight : {0.35, 0.55}) {
        for (int id : {0, 11, 22, 33, 44, 55, 66, 77, 88, 99, 101, 112, 123, 134, 145}) {
            const instance inst = instance::benchmark(id);
            const int n = inst.jobs();
            std::vector<job_t> ordering(static_cast<std::size_t>(n));
            // The ordering is reversed, for 20 jobs 19, 18, ..., 0, so an index into it and the
            // job found there differ. Mixing up the two would change the result.
            for (int j = 0; j < n; ++j) ordering[j] = static_cast<job_t>(n - 1 - j);
            departure_cache plain_cache(inst, evaluation_form::plain);
            // One workspace serves all forms and starts of an instance, so the greedy must not
            // depend on what an earlier call left in it. The plain cache is reused across starts
            // as well, while each fast call gets a new cache.
            construction_workspace workspace(inst);
            for (int start : {0, n / 2, n - 1}) {
                std::vector<job_t> plain_out(ordering.size()), fast_out(ordering.size());
                const flowtime_t plain =
                    greedy_from_first_job(plain_cache, workspace, weight, ordering.data(), plain_out.data(), start);
                for (evaluation_form form : FAST_FORMS) {
                    departure_cache cache(inst, form);
                    // The value is checked before the sequence, and a mismatch in either ends the
                    // whole test, since the loops would otherwise repeat it many times.
                    ASSERT_EQ(greedy_from_first_job(cache, workspace, weight, ordering.data(), fast_out.data(), start),
                              plain)
                        << id << " " << start << form_name(form);
                    ASSERT_EQ(fast_out, plain_out) << id << " " << start << form_name(form);
                }
            }
        }
    }
}

// Equal scores: the lowest job index is placed in both forms, also when the
// candidates share a lane group.
TEST(SearchForms, GreedyTiesGoToTheLowestJob) {
    std::vector<proc_time_t> times(11 * 3);
    // Times are stored job by job, so with three machines every job gets 4, 7, 4. The jobs are
    // identical, and all candidates tie at every step.
    for (int i = 0; i < 11 * 3; ++i) times[i] = static_cast<proc_time_t>(i % 3 == 1 ? 7 : 4);
    const instance inst("ties", 11, 3, times);
    std::vector<job_t> ordering(11), plain_out(11), fast_out(11);
    for (int j = 0; j < 11; ++j) ordering[j] = static_cast<job_t>(j);
    construction_workspace workspace(inst);
    departure_cache plain_cache(inst, evaluation_form::plain);
    departure_cache fast_cache(inst, evaluation_form::fast);
    const flowtime_t plain = greedy_from_first_job(plain_cache, workspace, 0.55, ordering.data(), plain_out.data(), 6);
    EXPECT_EQ(greedy_from_first_job(fast_cache, workspace, 0.55, ordering.data(), fast_out.data(), 6), plain);
    // With identical jobs every order has the same flowtime, so the value check above can't see
    // how ties were broken; only the sequence can. Job 6 is the forced start and the others must
    // follow in ascending order. Writing the order out also catches both forms breaking ties alike
    // but wrongly.
    EXPECT_EQ(fast_out, (std::vector<job_t>{6, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10}));
    EXPECT_EQ(fast_out, plain_out);
}

TEST(SearchForms, MultiStartConstructionIsTheSame) {
    for (double weight : {0.35, 0.55}) {
        for (int id : {3, 47, 70, 130}) {
            const instance inst = instance::benchmark(id);
            auto construct = [&inst, weight](evaluation_form form) {
                departure_cache cache(inst, form);
                construction_workspace workspace(inst);
                std::vector<job_t> out(static_cast<std::size_t>(inst.jobs()));
                const flowtime_t value = multi_start_construction(cache, workspace, weight, out.data());
                return run_outcome{out, value, {}, 0};
            };
            expect_same_in_every_form(construct,
                                      "instance " + std::to_string(id) + " weight " + std::to_string(weight));
        }
    }
}

TEST(SearchForms, PopulationSearchIsTheSame) {
    for (int id : {0, 25, 38, 61}) {
        const instance inst = instance::benchmark(id);
        auto run = [&inst](evaluation_form form) {
            // A new context per call restarts the stream from the seed and builds a new population
            // in the form under test.
            varnel_context ctx(inst, varnel_parameters{}, settings_in(form, 2));
            varnel_replication(ctx);
            run_outcome outcome{ctx.best.sequence(), ctx.best.flowtime(), {}, ctx.rng.draw()};
            // Members are compared by their place in the population, so the same sequences held in
            // a different order also count as a difference.
            for (position_t k = 0; k < ctx.members.size(); ++k)
                outcome.members.emplace_back(ctx.members.member(k), ctx.members.member(k) + inst.jobs());
            return outcome;
        };
        expect_same_in_every_form(run, "instance " + std::to_string(id));
        // solve runs the same replication.
        const solve_result solved = solve(inst, varnel_parameters{}, settings_in(evaluation_form::plain, 2));
        // The helper doesn't hand back its outcomes, so the plain run is repeated here to compare
        // it with solve.
        const run_outcome plain = run(evaluation_form::plain);
        EXPECT_EQ(solved.sequence, plain.best) << "instance " << id;
        EXPECT_EQ(solved.flowtime, plain.best_value) << "instance " << id;
    }
}

TEST(SearchForms, BlockInsertionSearchIsTheSame) {
    for (int id : {0, 27, 55}) {
        const instance inst = instance::benchmark(id);
        auto run = [&inst](evaluation_form form) {
            tosken_context ctx(inst, tosken_parameters{}, settings_in(form, 1));
            tosken_replication(ctx);
            return run_outcome{
                ctx.current.sequence(), ctx.current.flowtime(), {ctx.reference_sequence}, ctx.rng.draw()};
        };
        expect_same_in_every_form(run, "instance " + std::to_string(id));
        const solve_result solved = solve(inst, tosken_parameters{}, settings_in(evaluation_form::fast, 1));
        const run_outcome fast = run(evaluation_form::fast);
        EXPECT_EQ(solved.sequence, fast.best) << "instance " << id;
        EXPECT_EQ(solved.flowtime, fast.best_value) << "instance " << id;
    }
}

// On the larger sizes a whole pass of the plain form is long; one block move
// of every size and one local search from a constructed solution stand in.
TEST(SearchForms, BlockMovesAndReferencedSearchOnLargerSizes) {
    for (int id : {95}) {
        const instance inst = instance::benchmark(id);
        auto step = [&inst](evaluation_form form) {
            tosken_context ctx(inst, tosken_parameters{}, settings_in(form, 1));
            std::vector<job_t> current = sequence_storage(inst);
            flowtime_t value =
                multi_start_construction(ctx.cache, ctx.workspace, ctx.params.greedy_weight, current.data());
            std::copy(current.begin(), current.end(), ctx.reference_sequence.begin());
            for (int block_size = 1; block_size <= 16; block_size += 5) {
                const flowtime_t moved = block_move(ctx.cache, ctx.rng, ctx.params.block_trial_fraction, current.data(),
                                                    block_size, ctx.candidate_sequence.data());
                if (moved < value) {
                    current = ctx.candidate_sequence;
                    value = moved;
                }
            }
            value = referenced_local_search(ctx.local_search, ctx.rng, current.data(), value);
            return run_outcome{current, value, {}, ctx.rng.draw()};
        };
        expect_same_in_every_form(step, "instance " + std::to_string(id));
    }
}

}  // namespace
}  // namespace fsb

namespace fsb {
namespace {

// A solve whose token is set before it starts ends in its construction,
// cancelled, and reports no improvement: nothing half-made reaches a trace.
TEST(EveryProgram, ATokenSetBeforeTheStartEndsTheSolveInItsConstruction) {
    for (const program* entry : program_table()) {
        const std::atomic<bool> stop{true};
        int reported = 0;
        solve_settings settings;
        settings.budget = {1000000, 0.0};
        settings.cancel = &stop;
        settings.on_improvement = [&reported](const improvement&) { ++reported; };
        const solve_result result = entry->search(entry->defaults())(instance::benchmark(110), settings);
        EXPECT_TRUE(result.cancelled) << entry->name;
        EXPECT_EQ(reported, 0) << entry->name;
        EXPECT_EQ(result.steps, 0) << entry->name;
    }
}

// The steps a solve reports are the ones it completed: an iteration budget
// of N reports N, and a time budget reports the count S whose iteration
// budget gives the same result, so that a timed result can be rerun.
TEST(EveryProgram, TheStepsReportedAreTheStepsCompleted) {
    const instance inst = instance::benchmark(3);
    for (const program* entry : program_table()) {
        const replication_search search = entry->search(entry->defaults());
        for (const std::int32_t iterations : {1, 4}) {
            solve_settings counted;
            counted.budget = {iterations, 0.0};
            EXPECT_EQ(search(inst, counted).steps, iterations) << entry->name;
        }
        // One millisecond per reading: the budget runs out after a handful
        // of steps, whatever the machine's speed.
        solve_settings timed;
        timed.budget = {0, 60.0};
        timed.clock = [readings = std::uint64_t{0}]() mutable { return readings++; };
        const solve_result by_time = search(inst, timed);
        ASSERT_GT(by_time.steps, 1) << entry->name;
        solve_settings rerun;
        rerun.budget = {static_cast<std::int32_t>(by_time.steps), 0.0};
        const solve_result by_count = search(inst, rerun);
        EXPECT_EQ(by_count.sequence, by_time.sequence) << entry->name;
        EXPECT_EQ(by_count.steps, by_time.steps) << entry->name;
    }
}

}  // namespace
}  // namespace fsb

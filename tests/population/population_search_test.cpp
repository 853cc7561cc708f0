/*
 * Checks the replacement rules, the iteration count, the time stamps and the state that the
 * population search leaves behind. The replacement tests fill a population by hand with marker
 * values, so they need no real schedules; the search tests start from init_population or from
 * members and a best they write themselves. Two runs are compared through search_outcome, which
 * includes the random stream, so an extra or missing draw shows up even when the solutions agree.
 * Where time matters, counting_clock stands in for the real clock and makes each read visible as a
 * tick.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "evaluation/flowtime_evaluation.hpp"
#include "population/population.hpp"
#include "population/population_search.hpp"
#include "population/varnel_context.hpp"
#include "population/varnel_program.hpp"
#include "support/population_fixtures.hpp"

namespace fsb {
namespace {

using testing::first_jobs;
using testing::leading_jobs;
using testing::settings_with;

// Sets the population size alone; every other parameter keeps its default.
varnel_parameters with_members(position_t members) {
    varnel_parameters params;
    params.population_size = members;
    return params;
}

// A clock that advances by one millisecond per read, from 1000 after the
// last reset of reads.
struct counting_clock {
    // Tests set this to 0 just before a search, so that reads made during setup do not shift the
    // expected stamps.
    std::uint64_t reads = 0;
    // The returned function holds a pointer to this object, so the clock must outlive the context
    // that uses it and must stay in place. In return, resetting reads also takes effect in a
    // context that already exists.
    tick_source source() {
        // The value is taken before the increment: the first read gives 1000, the second 1001.
        return [this] { return 1000 + reads++; };
    }
};

TEST(PopulationReplacement, WorstMemberIsTheFirstOfTheLargest) {
    struct Case {
        std::vector<flowtime_t> values;
        position_t worst;
    };
    // In 5, 9, 9, 1 the largest value sits at 1 and 2 and the lower index wins; four equal values
    // give 0.
    const Case cases[] = {{{5, 9, 9, 1}, 1}, {{9, 9, 9, 9}, 0}, {{1, 2, 3, 4}, 3}, {{7}, 0}};
    for (const Case& c : cases) {
        // The contents of the members do not matter to the replacement rules.
        population members(static_cast<position_t>(c.values.size()), 1);
        for (std::size_t k = 0; k < c.values.size(); ++k) members.flowtime(static_cast<position_t>(k)) = c.values[k];
        EXPECT_EQ(members.worst_member(), c.worst);
    }
}

TEST(PopulationReplacement, OfferEntersOnlyWhenStrictlyBetter) {
    const instance inst = instance::benchmark(0);
    // A sequence of nothing but 42 is no valid order, but it marks the candidate: a first entry of
    // 42 afterwards shows that the offer went in. Its value is handed over separately.
    const std::vector<job_t> candidate(static_cast<std::size_t>(inst.jobs()), job_t{42});
    struct Case {
        const char* what;
        flowtime_t value;
        position_t slot;
        std::vector<flowtime_t> flowtimes;
        std::vector<job_t> first_entries;  // of members 0..2 afterwards
        flowtime_t best;
        job_t best_first_entry;
    };
    // Members 0, 1, 2 hold their own index and flowtimes 500, 600, 700; the
    // best holds 9 and 450.
    const Case cases[] = {
        {"equal to the member", 600, 1, {500, 600, 700}, {0, 1, 2}, 450, 9},
        {"better than the member only", 599, 1, {500, 599, 700}, {0, 42, 2}, 450, 9},
        {"a worse member elsewhere stays", 499, 0, {499, 600, 700}, {42, 1, 2}, 450, 9},
        {"equal to the best", 450, 2, {500, 600, 450}, {0, 1, 42}, 450, 9},
        {"better than the best", 449, 1, {500, 449, 700}, {0, 42, 2}, 449, 42},
    };
    for (const Case& c : cases) {
        // An accepted offer changes the members and perhaps the best, so each case gets a fresh
        // context.
        varnel_context ctx(inst, with_members(3), settings_with(100, 0));
        population& members = ctx.members;
        for (position_t k = 0; k < 3; ++k) {
            std::fill(members.member(k), members.member(k) + inst.jobs(), static_cast<job_t>(k));
            members.flowtime(k) = 500 + 100 * k;
        }
        const std::vector<job_t> nines(static_cast<std::size_t>(inst.jobs()), job_t{9});
        ctx.best.assign(nines.data(), 450);
        // The value is measured against the member in the slot and against the best, both
        // strictly. 450 offered to slot 2 beats 700 and enters, yet only ties the best, whose 9
        // stays; 449 offered to slot 1 replaces both.
        offer_to_member(ctx, candidate.data(), c.value, c.slot);
        EXPECT_EQ((std::vector<flowtime_t>{members.flowtime(0), members.flowtime(1), members.flowtime(2)}), c.flowtimes)
            << c.what;
        EXPECT_EQ((std::vector<job_t>{members.member(0)[0], members.member(1)[0], members.member(2)[0]}),
                  c.first_entries)
            << c.what;
        EXPECT_EQ(ctx.best.flowtime(), c.best) << c.what;
        EXPECT_EQ(ctx.best.sequence()[0], c.best_first_entry) << c.what;
    }
}

// The state a replication's search leaves, for comparing two runs.
struct search_outcome {
    std::uint32_t state;
    flowtime_t best;
    std::vector<job_t> best_jobs;
    // In member order. The members' job orders are not part of the comparison, only their values.
    std::vector<flowtime_t> flowtimes;
    bool operator==(const search_outcome&) const = default;
};

search_outcome outcome(const varnel_context& ctx) {
    std::vector<flowtime_t> flowtimes;
    for (position_t k = 0; k < ctx.members.size(); ++k) flowtimes.push_back(ctx.members.flowtime(k));
    return {ctx.rng.state(), ctx.best.flowtime(), ctx.best.sequence(), flowtimes};
}

// A spent clock still yields one iteration, so the stop rule must not prevent the first one.
TEST(PopulationSearch, RunsOneIterationPerBudgetUnit) {
    const instance inst = instance::benchmark(0);
    struct Case {
        const char* what;
        std::int32_t iterations;  // the iteration budget, 0 for the clock
        int expected;
    };
    const Case cases[] = {{"clock already spent", 0, 1}, {"one iteration", 1, 1}, {"three iterations", 3, 3}};
    for (const Case& c : cases) {
        varnel_context by_hand(inst, with_members(6), settings_with(100, 0));
        init_population(by_hand);
        const std::uint32_t start_state = by_hand.rng.state();
        // Calling the iteration directly gives the reference state without going through the stop
        // rule under test.
        for (int i = 0; i < c.expected; ++i) population_iteration(by_hand);

        // With no iteration budget the time budget of 0 ms is spent at once.
        counting_clock clock;
        varnel_context searched(inst, with_members(6), settings_with(100, c.iterations, clock.source()));
        init_population(searched);
        // Both contexts must enter the search at the same point of the random stream; otherwise a
        // difference below could come from the setup.
        ASSERT_EQ(searched.rng.state(), start_state);
        population_search(searched);
        EXPECT_EQ(outcome(searched), outcome(by_hand)) << c.what;
    }
}

TEST(PopulationSearch, NoImprovementKeepsTheStartStamp) {
    // The best order of the first six jobs of instance 0, by enumeration: no
    // candidate can beat it.
    const instance inst = leading_jobs(instance::benchmark(0), 6);
    counting_clock clock;
    varnel_context ctx(inst, with_members(6), settings_with(101, 4, clock.source()));
    std::vector<job_t> perm(6);
    // next_permutation has to start from the sorted order to pass through all 720 orders before it
    // returns false.
    std::iota(perm.begin(), perm.end(), 0);
    flowtime_t optimal = NO_VALUE;
    do {
        const flowtime_t value = total_flowtime(ctx.cache, perm.data());
        // The strict comparison keeps the first of several equally good orders.
        if (value < optimal) {
            optimal = value;
            ctx.best.assign(perm.data(), value);
        }
    } while (std::next_permutation(perm.begin(), perm.end()));
    // A copy, so that it still holds the enumerated order if the search changes the best.
    const std::vector<job_t> optimum = ctx.best.sequence();
    population& members = ctx.members;
    for (position_t k = 0; k < 6; ++k) {
        std::iota(members.member(k), members.member(k) + 6, 0);
        // Member k is the sorted order rotated left by k, for example 2, 3, 4, 5, 0, 1 for k = 2,
        // so the six members all differ.
        std::rotate(members.member(k), members.member(k) + k, members.member(k) + 6);
        // init_population is not called here, so each value has to be written along with its
        // order.
        members.flowtime(k) = total_flowtime(ctx.cache, members.member(k));
    }
    clock.reads = 0;  // the search starts at 1000
    population_search(ctx);
    EXPECT_EQ(ctx.clock.best_found_tick(), 1000.0);
    EXPECT_EQ(ctx.best.sequence(), optimum);
    // Members may have been replaced during the search, so their values are recomputed instead of
    // being compared with the start.
    for (position_t k = 0; k < 6; ++k) EXPECT_EQ(members.flowtime(k), total_flowtime(ctx.cache, members.member(k)));
}

TEST(PopulationSearch, OneStampAfterAnImprovingIteration) {
    const instance inst = instance::benchmark(0);
    const position_t n = inst.jobs();
    counting_clock clock;
    varnel_context ctx(inst, with_members(6), settings_with(102, 1, clock.source()));
    // Every member and the best start as the reversed order, far from good,
    // so the first iteration improves the best (several of its steps can).
    population& members = ctx.members;
    for (position_t k = 0; k < 6; ++k) {
        std::iota(members.member(k), members.member(k) + n, 0);
        std::reverse(members.member(k), members.member(k) + n);
        members.flowtime(k) = total_flowtime(ctx.cache, members.member(k));
    }
    // The best starts level with the members, so any candidate strictly below this value improves
    // it.
    ctx.best.assign(members.member(0), members.flowtime(0));
    const flowtime_t start = ctx.best.flowtime();
    clock.reads = 0;  // the search starts at 1000
    population_search(ctx);
    EXPECT_LT(ctx.best.flowtime(), start);
    EXPECT_EQ(ctx.best.flowtime(), total_flowtime(ctx.cache, ctx.best.jobs()));
    // The start stamp and one stamp at the end of the iteration.
    EXPECT_EQ(clock.reads, 2u);
    // The second read returns 1000 + 1; the stamp has moved on from the start tick.
    EXPECT_EQ(ctx.clock.best_found_tick(), 1001.0);
}

TEST(PopulationSearch, KeepsThePopulationInvariants) {
    const instance inst = instance::benchmark(10);
    // With a single member, member 0 is both the only one to replace and the only source of the
    // starting best.
    for (position_t size : {6, 1}) {
        varnel_context ctx(inst, with_members(size), settings_with(100, 3));
        varnel_replication(ctx);
        EXPECT_EQ(ctx.best.flowtime(), total_flowtime(ctx.cache, ctx.best.jobs())) << size << " members";
        for (position_t k = 0; k < size; ++k) {
            EXPECT_EQ(ctx.members.flowtime(k), total_flowtime(ctx.cache, ctx.members.member(k))) << size << " members";
            EXPECT_LE(ctx.best.flowtime(), ctx.members.flowtime(k)) << size << " members";
            std::vector<job_t> jobs = first_jobs(ctx.members.member(k), inst.jobs());
            // Once sorted, a permutation of the jobs reads 0, 1, 2 and so on; a repeated or lost
            // job puts a wrong number at some index.
            std::sort(jobs.begin(), jobs.end());
            for (int j = 0; j < inst.jobs(); ++j) ASSERT_EQ(jobs[j], j);
        }
    }
}

TEST(PopulationSearch, RefusesParametersItCannotRun) {
    const instance inst = instance::benchmark(0);
    // Each parameter set departs from the defaults in one value, so the exception can be traced to
    // that value.
    varnel_parameters no_members;
    no_members.population_size = 0;
    varnel_parameters no_trials;
    no_trials.trials_per_phase = 0;
    EXPECT_THROW(solve(inst, no_members, settings_with(100, 1)), std::invalid_argument);
    EXPECT_THROW(solve(inst, no_trials, settings_with(100, 1)), std::invalid_argument);
}

}  // namespace
}  // namespace fsb

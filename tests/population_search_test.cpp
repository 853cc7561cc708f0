/*
 * Tests the member replacement rules and the population_search loop, which work on process-wide
 * state: the population, its flowtimes, the best solution, the generator, the budget and the
 * clock. The search tests fill the population first, through init_population or by hand, and then
 * let population_search run on it. A counting clock gives exact stamps and shows how often time
 * was read. The varnel_settings object in each test sets the member count and, when destroyed,
 * clears the budget and the tick source for the next test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "evaluation/flowtime_evaluation.hpp"
#include "harness/replication_result.hpp"
#include "harness/run_clock.hpp"
#include "population/population.hpp"
#include "population/population_search.hpp"
#include "population_fixtures.hpp"

namespace fsb {
namespace {

using testing::first_jobs;
using testing::varnel_settings;

// A clock that advances by one millisecond per read, from 1000.
std::uint64_t tick_reads = 0;
// The post-increment makes the first read 1000 and the second 1001, and leaves tick_reads equal to
// the number of reads so far.
std::uint64_t counting_ticks() { return 1000 + tick_reads++; }

// Restarting the count makes the next read 1000 again, whatever ran before.
void use_counting_clock() {
    tick_reads = 0;
    set_tick_source(&counting_ticks);
}

// Members with the given flowtimes; the contents do not matter to the
// replacement rules.
void set_flowtimes(const std::vector<flowtime_t>& values) {
    // Replaces the size given to varnel_settings, so one settings object serves cases of different
    // lengths.
    population_size = static_cast<std::int32_t>(values.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
        // Filling a member with its own index lets a test see from one entry whether it was
        // overwritten.
        std::fill(population[k], population[k] + MAX_JOBS, static_cast<job_t>(k));
        population_flowtime[k] = values[k];
    }
}

TEST(PopulationReplacement, WorstMemberIsTheFirstOfTheLargest) {
    const varnel_settings settings(4);
    struct Case {
        std::vector<flowtime_t> values;
        std::int32_t worst;
    };
    // In {5, 9, 9, 1} the largest value stands at 1 and 2, and the lower index wins; with all
    // values equal the answer is 0.
    const Case cases[] = {{{5, 9, 9, 1}, 1}, {{9, 9, 9, 9}, 0}, {{1, 2, 3, 4}, 3}, {{7}, 0}};
    for (const Case& c : cases) {
        set_flowtimes(c.values);
        EXPECT_EQ(worst_member(), c.worst);
    }
}

TEST(PopulationReplacement, OfferEntersOnlyWhenStrictlyBetter) {
    const varnel_settings settings(3);
    load_instance(0);
    sequence candidate;
    // 42 is a mark, not a valid order. The flowtime is handed over separately, so the candidate
    // need not be a permutation here.
    std::fill(candidate, candidate + MAX_JOBS, job_t{42});
    struct Case {
        const char* what;
        flowtime_t value;
        std::int32_t slot;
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
    // An offer can change both the members and the best, so all of them are reset before each
    // case.
    for (const Case& c : cases) {
        set_flowtimes({500, 600, 700});
        // The best lies below all three members, which leaves room for a value such as 499 that
        // beats member 0 but not the best.
        best_flowtime = 450;
        std::fill(best_sequence, best_sequence + MAX_JOBS, job_t{9});
        // For 449 at slot 1, 449 < 600 replaces the member and 449 < 450 replaces the best. For
        // 450 at slot 2 only the member changes, and the best keeps its 9.
        offer_to_member(candidate, c.value, c.slot);
        EXPECT_EQ(std::vector<flowtime_t>(population_flowtime, population_flowtime + 3), c.flowtimes) << c.what;
        EXPECT_EQ((std::vector<job_t>{population[0][0], population[1][0], population[2][0]}), c.first_entries) << c.what;
        EXPECT_EQ(best_flowtime, c.best) << c.what;
        EXPECT_EQ(best_sequence[0], c.best_first_entry) << c.what;
    }
}

// The state a replication's search leaves, for comparing two runs.
struct search_outcome {
    // Can expose a difference in the number of draws even when both runs end with the same
    // solutions.
    std::uint32_t state;
    flowtime_t best;
    std::vector<job_t> best_jobs;
    std::vector<flowtime_t> flowtimes;
    bool operator==(const search_outcome&) const = default;
};

// Copies the values out of the shared arrays, so a later run cannot change a snapshot already
// taken. Only the entries in use are taken.
search_outcome outcome() {
    return {rand_state, best_flowtime, first_jobs(best_sequence, job_count),
            std::vector<flowtime_t>(population_flowtime, population_flowtime + population_size)};
}

TEST(PopulationSearch, RunsOneIterationPerBudgetUnit) {
    const varnel_settings settings(6);
    load_instance(0);
    struct Case {
        const char* what;
        std::int32_t iterations;  // the iteration budget, 0 for the clock
        int expected;
    };
    // With budget 0 and no time left, one iteration is still expected: the search does not return
    // with nothing done.
    const Case cases[] = {{"clock already spent", 0, 1}, {"one iteration", 1, 1}, {"three iterations", 3, 3}};
    for (const Case& c : cases) {
        srand(100);
        init_population();
        const std::uint32_t start_state = rand_state;
        // Builds the reference by calling the iteration directly, without the loop and its
        // stopping rule.
        for (int i = 0; i < c.expected; ++i) population_iteration();
        const search_outcome by_hand = outcome();

        // The reference run changed the population, the best and the generator, so the same start
        // is rebuilt from the same seed.
        srand(100);
        init_population();
        ASSERT_EQ(rand_state, start_state);
        use_counting_clock();
        // The start equals the clock's first reading and the limit is zero, so no time is left
        // from the outset.
        run_start_tick = 1000.0;
        time_limit_ms = 0.0;
        iteration_budget = c.iterations;
        population_search();
        EXPECT_EQ(outcome(), by_hand) << c.what;
    }
}

TEST(PopulationSearch, NoImprovementKeepsTheStartStamp) {
    const varnel_settings settings(6);
    // The best order of the first six jobs of instance 0, by enumeration: no
    // candidate can beat it.
    load_instance(0);
    // Times are stored job by job, so lowering the job count keeps the first six rows valid.
    job_count = 6;
    sequence perm;
    // next_permutation returns false after the last order, so starting from the sorted one visits
    // all 720.
    std::iota(perm, perm + 6, 0);
    best_flowtime = NO_VALUE;
    do {
        const flowtime_t value = total_flowtime(perm);
        if (value < best_flowtime) {
            best_flowtime = value;
            std::copy(perm, perm + 6, best_sequence);
        }
    } while (std::next_permutation(perm, perm + 6));
    const std::vector<job_t> optimum = first_jobs(best_sequence, 6);
    for (std::int32_t k = 0; k < 6; ++k) {
        std::iota(population[k], population[k] + 6, 0);
        // Gives six different starting orders: k = 2 yields 2, 3, 4, 5, 0, 1. The flowtime is
        // computed after the rotation so that it belongs to the stored order.
        std::rotate(population[k], population[k] + k, population[k] + 6);
        population_flowtime[k] = total_flowtime(population[k]);
    }
    use_counting_clock();
    iteration_budget = 4;
    srand(101);
    population_search();
    // 1000 is the first clock reading, so no later stamp replaced it in the four iterations.
    EXPECT_EQ(best_found_tick, 1000.0);
    EXPECT_EQ(first_jobs(best_sequence, 6), optimum);
    for (std::int32_t k = 0; k < 6; ++k) EXPECT_EQ(population_flowtime[k], total_flowtime(population[k]));
}

TEST(PopulationSearch, OneStampAfterAnImprovingIteration) {
    const varnel_settings settings(6);
    load_instance(0);
    // Every member and the best start as the reversed order, far from good,
    // so the first iteration improves the best (several of its steps can).
    for (std::int32_t k = 0; k < 6; ++k) {
        std::iota(population[k], population[k] + job_count, 0);
        std::reverse(population[k], population[k] + job_count);
        population_flowtime[k] = total_flowtime(population[k]);
    }
    // init_population is not called here, so the best has to be set by hand, sequence and value
    // together.
    std::copy(population[0], population[0] + job_count, best_sequence);
    best_flowtime = population_flowtime[0];
    const flowtime_t start = best_flowtime;
    use_counting_clock();
    iteration_budget = 1;
    srand(102);
    population_search();
    EXPECT_LT(best_flowtime, start);
    EXPECT_EQ(best_flowtime, total_flowtime(best_sequence));
    // The start stamp and one stamp at the end of the iteration.
    EXPECT_EQ(tick_reads, 2u);
    EXPECT_EQ(best_found_tick, 1001.0);
}

TEST(PopulationSearch, KeepsThePopulationInvariants) {
    for (std::int32_t members : {6, 1}) {
        // Lives for one pass of the loop; its destructor clears the budget, which is why the
        // budget is set again below.
        const varnel_settings settings(members);
        load_instance(10);
        iteration_budget = 3;
        srand(100);
        init_population();
        population_search();
        EXPECT_EQ(best_flowtime, total_flowtime(best_sequence)) << members << " members";
        for (std::int32_t k = 0; k < members; ++k) {
            EXPECT_EQ(population_flowtime[k], total_flowtime(population[k])) << members << " members";
            // A member better than the best would mean an improvement was stored without updating
            // the best.
            EXPECT_LE(best_flowtime, population_flowtime[k]) << members << " members";
            std::vector<job_t> jobs = first_jobs(population[k], job_count);
            std::sort(jobs.begin(), jobs.end());
            // A sorted copy that reads 0, 1, 2 and so on proves that no job was lost or repeated.
            for (int j = 0; j < job_count; ++j) ASSERT_EQ(jobs[j], j);
        }
    }
}

}  // namespace
}  // namespace fsb

/*
 * Runs the referenced insertion, swap and combined searches beside slow versions that build and
 * evaluate each trial in full, and expects the same value and the same sequence from both. Small
 * hand-made instances then settle how equally good moves are treated. The searches depend on the
 * loaded instance, reference_sequence and the random state, all of them shared globals, so the
 * tests set these up first and reseed between two searches that draw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "blockinsertion/reference_sequence.hpp"
#include "blockinsertion/referenced_local_search.hpp"
#include "blockinsertion_test_support.hpp"
#include "evaluation/flowtime_evaluation.hpp"

namespace fsb {
namespace {

using block_insertion_testing::first_jobs;
using block_insertion_testing::set_instance;
using block_insertion_testing::shuffled_jobs;

// The searches written the slow and obvious way: every trial built as a
// whole sequence and evaluated in full.
enum class neighbourhood { insertion, exchange };

// Visits the jobs in the order of reference_sequence, round and round, and gives each its best
// strictly better place. It ends after job_count visits in a row without a gain, when every job
// has been tried against the same sequence. seq is changed in place and must come in with value as
// its flowtime.
flowtime_t plain_referenced_search(std::vector<job_t>& seq, flowtime_t value, neighbourhood kind) {
    const int n = job_count;
    int r = 0;
    int failures = 0;
    while (failures < n) {
        // Looked up on each visit, since an applied move can shift the other jobs too.
        const int p = static_cast<int>(std::find(seq.begin(), seq.end(), reference_sequence[r]) - seq.begin());
        std::vector<job_t> best_trial;
        for (int i = 0; i < n; ++i) {
            if (i == p) continue;
            std::vector<job_t> trial = seq;
            if (kind == neighbourhood::exchange) {
                std::swap(trial[static_cast<std::size_t>(p)], trial[static_cast<std::size_t>(i)]);
            } else {
                // i counts positions after the removal, so it is where the job ends up: from 1 0 2
                // 3 with p = 0 and i = 1, erasing leaves 0 2 3 and inserting gives 0 1 2 3. The
                // job is read from seq, which still holds it at p.
                trial.erase(trial.begin() + p);
                trial.insert(trial.begin() + i, seq[static_cast<std::size_t>(p)]);
            }
            const flowtime_t v = total_flowtime(trial.data());
            // value drops with each better trial, so best_trial ends as the best of the visit, and
            // the strict test keeps the lowest i among equals.
            if (v < value) {
                value = v;
                best_trial = trial;
            }
        }
        if (!best_trial.empty()) {
            seq = best_trial;
            // The sequence has changed for all jobs, so each must fail on it again before the
            // search may end.
            failures = 0;
        } else {
            ++failures;
        }
        r = (r + 1) % n;
    }
    return value;
}

// One draw picks the first neighbourhood, then the two take turns, each run starting from the
// order the last accepted run left in seq.
flowtime_t plain_local_search(std::vector<job_t>& seq, flowtime_t value) {
    neighbourhood kind = uniform_draw(0.0, 1.0) >= 0.5 ? neighbourhood::exchange : neighbourhood::insertion;
    for (int runs = 1;; ++runs) {
        std::vector<job_t> work = seq;
        const flowtime_t result = plain_referenced_search(work, value, kind);
        // The first run is accepted even without a gain, so that the other neighbourhood gets its
        // turn; from the second run on, a run without a gain ends the search.
        if (!(result < value || runs == 1)) return value;
        kind = kind == neighbourhood::exchange ? neighbourhood::insertion : neighbourhood::exchange;
        value = result;
        seq = work;
    }
}

TEST(ReferencedLocalSearch, MatchesFullEvaluationOfEveryTrial) {
    for (evaluation_form form : block_insertion_testing::BOTH_FORMS) {
        for (int id : {0, 10, 30}) {
            const block_insertion_testing::form_scope in_form(form);
            load_instance(id);
            for (std::uint32_t seed = 1; seed <= 3; ++seed) {
                sequence start;
                shuffled_jobs(seed, start);
                shuffled_jobs(seed + 100, reference_sequence);
                const flowtime_t start_value = total_flowtime(start);
                for (neighbourhood kind : {neighbourhood::insertion, neighbourhood::exchange}) {
                    sequence seq;
                    std::copy(start, start + job_count, seq);
                    const flowtime_t got = kind == neighbourhood::insertion
                                               ? referenced_insertion_search(seq, start_value)
                                               : referenced_swap_search(seq, start_value);
                    std::vector<job_t> expected = first_jobs(start);
                    EXPECT_EQ(got, plain_referenced_search(expected, start_value, kind)) << "instance " << id;
                    EXPECT_EQ(first_jobs(seq), expected) << "instance " << id;
                    EXPECT_EQ(total_flowtime(seq), got);
                }
                srand(seed);
                sequence seq;
                std::copy(start, start + job_count, seq);
                const flowtime_t got = referenced_local_search(seq, start_value);
                // Seeded again so that both versions draw the same first neighbourhood.
                srand(seed);
                std::vector<job_t> expected = first_jobs(start);
                EXPECT_EQ(got, plain_local_search(expected, start_value)) << "instance " << id;
                EXPECT_EQ(first_jobs(seq), expected);
                EXPECT_LT(got, start_value);
            }
        }
    }
}

// One short job (0) and three identical long ones: y a a a is the best
// order, and the long jobs can be interchanged without changing the value.
void set_one_short_three_long() { set_instance(4, 2, {1, 1, 5, 5, 5, 5, 5, 5}); }

TEST(ReferencedLocalSearch, LowestOfEquallyGoodPositionsAndNoEqualMove) {
    set_one_short_three_long();
    const sequence start = {1, 0, 2, 3};
    // Job 1 reaches the same strictly better value at positions 1, 2 and 3.
    const sequence at_one = {0, 1, 2, 3}, at_two = {0, 2, 1, 3}, at_three = {0, 2, 3, 1};
    // A job stays on the first machine until the second is free. Here job 0 waits there until 10,
    // so the jobs finish at 10, 11, 20 and 25, 66 in all; with job 0 in front they finish at 2,
    // 11, 16 and 21, 50 in all.
    ASSERT_EQ(total_flowtime(start), 66);
    ASSERT_EQ(total_flowtime(at_one), 50);
    ASSERT_EQ(total_flowtime(at_two), 50);
    ASSERT_EQ(total_flowtime(at_three), 50);

    const scan_result found = best_job_insertion(start, 0, 66);
    EXPECT_EQ(found.flowtime, 50);
    EXPECT_EQ(found.position, 1);

    // Later visits of the long jobs only meet equal trials, which stay unapplied.
    std::copy(start, start + 4, reference_sequence);
    sequence seq = {1, 0, 2, 3};
    EXPECT_EQ(referenced_insertion_search(seq, 66), 50);
    EXPECT_EQ(first_jobs(seq), (std::vector<job_t>{0, 1, 2, 3}));
}

TEST(ReferencedLocalSearch, EqualExchangesAreNotApplied) {
    set_one_short_three_long();
    // The long jobs are visited first, on an order that is already best. Exchanging two of them
    // gives 50 again, so a search that took equal moves would return another order.
    const sequence reference = {1, 2, 3, 0};
    std::copy(reference, reference + 4, reference_sequence);
    for (bool swap_search : {false, true}) {
        sequence seq = {0, 1, 2, 3};
        EXPECT_EQ(swap_search ? referenced_swap_search(seq, 50) : referenced_insertion_search(seq, 50), 50);
        EXPECT_EQ(first_jobs(seq), (std::vector<job_t>{0, 1, 2, 3}));
    }
}

TEST(ReferencedLocalSearch, OneStepTowardTheFrontIsATrial) {
    // Job 0 at the back is the only job out of place: its best move is one
    // step toward the front, p - 1.
    set_instance(3, 2, {1, 1, 5, 5, 5, 5});
    const sequence seq = {1, 0, 2};
    const flowtime_t value = total_flowtime(seq);
    const sequence front = {0, 1, 2};
    // The job at position 1 is job 0. In front it lowers the value from 41 to 29, while at
    // position 2 the value is 41 again.
    const scan_result found = best_job_insertion(seq, 1, value);
    EXPECT_EQ(found.position, 0);
    EXPECT_EQ(found.flowtime, total_flowtime(front));
    // A job with no strictly better place reports none and keeps the value.
    const scan_result none = best_job_insertion(front, 0, total_flowtime(front));
    EXPECT_EQ(none.position, -1);
    EXPECT_EQ(none.flowtime, total_flowtime(front));
}

TEST(ReferencedLocalSearch, LocalOptimumIsLeftUnchanged) {
    load_instance(0);
    sequence seq;
    shuffled_jobs(7, seq);
    shuffled_jobs(8, reference_sequence);
    srand(100);
    // The combined search ends when one neighbourhood fails on the order the other left, so
    // neither search alone can improve the result.
    const flowtime_t optimum = referenced_local_search(seq, total_flowtime(seq));
    const std::vector<job_t> local_optimum = first_jobs(seq);

    EXPECT_EQ(referenced_insertion_search(seq, optimum), optimum);
    EXPECT_EQ(referenced_swap_search(seq, optimum), optimum);
    EXPECT_EQ(first_jobs(seq), local_optimum);

    // Two runs that both find nothing: the only draws are those choosing the
    // first search, one value unless it is 0 or 32767.
    srand(100);
    const std::uint32_t before = rand_state;
    EXPECT_EQ(referenced_local_search(seq, optimum), optimum);
    EXPECT_EQ(first_jobs(seq), local_optimum);
    EXPECT_EQ(block_insertion_testing::draws_since(before), 1);
}

}  // namespace
}  // namespace fsb

/*
 * Compares the insertion, exchange and combined local searches with slow counterparts that
 * evaluate every trial in full, then pins down tie handling and local optima. A reference sequence
 * fixes the order in which jobs are visited, and a visit applies its best trial only if that is
 * strictly better. The combined search alternates the two neighbourhoods and its random stream
 * decides which goes first, so both sides need equally seeded streams.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "blockinsertion/referenced_local_search.hpp"
#include "evaluation/departure_cache.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "support/blockinsertion_test_support.hpp"

namespace fsb {
namespace {

using block_insertion_testing::fixture_instance;
using block_insertion_testing::shuffled_jobs;

// The searches written the slow and obvious way: every trial built as a
// whole sequence and evaluated in full.
enum class neighbourhood { insertion, exchange };

// Walks the reference cyclically and scans all other places of the visited job before changing
// seq. It stops after n visits in a row without a gain, so by then each job has been tried against
// the final sequence. The value passed in must be the flowtime of seq, since trials are measured
// against it.
flowtime_t plain_referenced_search(departure_cache& cache, const std::vector<job_t>& reference, std::vector<job_t>& seq,
                                   flowtime_t value, neighbourhood kind) {
    const int n = static_cast<int>(seq.size());
    int r = 0;
    int failures = 0;
    while (failures < n) {
        const int p = static_cast<int>(std::find(seq.begin(), seq.end(), reference[r]) - seq.begin());
        std::vector<job_t> best_trial;
        for (int i = 0; i < n; ++i) {
            if (i == p) continue;
            std::vector<job_t> trial = seq;
            if (kind == neighbourhood::exchange) {
                std::swap(trial[static_cast<std::size_t>(p)], trial[static_cast<std::size_t>(i)]);
            } else {
                trial.erase(trial.begin() + p);
                // i is the position in the finished sequence, counted after the removal: {1, 0, 2,
                // 3} with p = 0 and i = 2 becomes {0, 2, 3} and then {0, 2, 1, 3}. The job is read
                // from seq because trial no longer holds it.
                trial.insert(trial.begin() + i, seq[static_cast<std::size_t>(p)]);
            }
            const flowtime_t v = total_flowtime(cache, trial.data());
            // value is lowered during the scan, so a later trial must beat the best so far and the
            // lowest of equally good positions wins.
            if (v < value) {
                value = v;
                best_trial = trial;
            }
        }
        if (!best_trial.empty()) {
            seq = best_trial;
            failures = 0;
        } else {
            ++failures;
        }
        // After a gain the walk also goes on to the next reference job instead of starting again
        // at the front.
        r = (r + 1) % n;
    }
    return value;
}

flowtime_t plain_local_search(departure_cache& cache, random_stream& rng, const std::vector<job_t>& reference,
                              std::vector<job_t>& seq, flowtime_t value) {
    neighbourhood kind = rng.uniform_draw(0.0, 1.0) >= 0.5 ? neighbourhood::exchange : neighbourhood::insertion;
    for (int runs = 1;; ++runs) {
        std::vector<job_t> work = seq;
        const flowtime_t result = plain_referenced_search(cache, reference, work, value, kind);
        // The first run is accepted even without a gain, so both neighbourhoods are searched at
        // least once. From a start value of 100, results 90, 85, 85 end at the third run, and 100,
        // 100 end at the second.
        if (!(result < value || runs == 1)) return value;
        kind = kind == neighbourhood::exchange ? neighbourhood::insertion : neighbourhood::exchange;
        value = result;
        seq = work;
    }
}

TEST(ReferencedLocalSearch, MatchesFullEvaluationOfEveryTrial) {
    for (evaluation_form form : block_insertion_testing::BOTH_FORMS) {
        for (int id : {0, 10, 30}) {
            const instance inst = instance::benchmark(id);
            const int n = inst.jobs();
            departure_cache cache(inst, form);
            departure_cache plain_cache(inst, evaluation_form::plain);
            for (std::uint32_t seed = 1; seed <= 3; ++seed) {
                const std::vector<job_t> start = shuffled_jobs(seed, n);
                const std::vector<job_t> reference = shuffled_jobs(seed + 100, n);
                referenced_search_context search(cache, reference.data());
                const flowtime_t start_value = total_flowtime(cache, start.data());
                for (neighbourhood kind : {neighbourhood::insertion, neighbourhood::exchange}) {
                    // Each kind begins again from start, while the search context is shared by
                    // both kinds and the combined run below, so nothing left from one run may
                    // influence the next.
                    std::vector<job_t> seq = start;
                    const flowtime_t got = kind == neighbourhood::insertion
                                               ? referenced_insertion_search(search, seq.data(), start_value)
                                               : referenced_swap_search(search, seq.data(), start_value);
                    std::vector<job_t> expected = start;
                    EXPECT_EQ(got, plain_referenced_search(plain_cache, reference, expected, start_value, kind))
                        << "instance " << id;
                    EXPECT_EQ(seq, expected) << "instance " << id;
                    EXPECT_EQ(total_flowtime(cache, seq.data()), got);
                }
                random_stream rng(seed);
                std::vector<job_t> seq = start;
                const flowtime_t got = referenced_local_search(search, rng, seq.data(), start_value);
                random_stream plain_rng(seed);
                std::vector<job_t> expected = start;
                EXPECT_EQ(got, plain_local_search(plain_cache, plain_rng, reference, expected, start_value))
                    << "instance " << id;
                EXPECT_EQ(seq, expected);
                EXPECT_LT(got, start_value);
            }
        }
    }
}

// One short job (0) and three identical long ones: y a a a is the best
// order, and the long jobs can be interchanged without changing the value.
instance one_short_three_long() { return fixture_instance(4, 2, {1, 1, 5, 5, 5, 5, 5, 5}); }

TEST(ReferencedLocalSearch, LowestOfEquallyGoodPositionsAndNoEqualMove) {
    const instance inst = one_short_three_long();
    departure_cache cache(inst, evaluation_form::fast);
    const std::vector<job_t> start = {1, 0, 2, 3};
    // Job 1 reaches the same strictly better value at positions 1, 2 and 3.
    const std::vector<job_t> at_one = {0, 1, 2, 3}, at_two = {0, 2, 1, 3}, at_three = {0, 2, 3, 1};
    // In {1, 0, 2, 3} job 0 has to wait on the first machine until job 1 leaves the second at 10,
    // and the completion times 10, 11, 20 and 25 add up to 66. With job 0 in front they are 2, 11,
    // 16 and 21, in total 50.
    ASSERT_EQ(total_flowtime(cache, start.data()), 66);
    ASSERT_EQ(total_flowtime(cache, at_one.data()), 50);
    ASSERT_EQ(total_flowtime(cache, at_two.data()), 50);
    ASSERT_EQ(total_flowtime(cache, at_three.data()), 50);

    // Later visits of the long jobs only meet equal trials, which stay unapplied.
    referenced_search_context search(cache, start.data());
    const scan_choice found = visit_insertion_scan(search, start.data(), 0, 66);
    EXPECT_EQ(found.flowtime, 50);
    EXPECT_EQ(found.position, 1);

    std::vector<job_t> seq = {1, 0, 2, 3};
    EXPECT_EQ(referenced_insertion_search(search, seq.data(), 66), 50);
    EXPECT_EQ(seq, (std::vector<job_t>{0, 1, 2, 3}));
}

// The start is already the best order and the reference visits the long jobs first, so trials of
// the same value 50 come up at once. Applying one would reorder the identical jobs without any
// gain, which the unchanged sequence rules out.
TEST(ReferencedLocalSearch, EqualExchangesAreNotApplied) {
    const instance inst = one_short_three_long();
    departure_cache cache(inst, evaluation_form::fast);
    const std::vector<job_t> reference = {1, 2, 3, 0};
    referenced_search_context search(cache, reference.data());
    for (bool swap_search : {false, true}) {
        std::vector<job_t> seq = {0, 1, 2, 3};
        EXPECT_EQ(swap_search ? referenced_swap_search(search, seq.data(), 50)
                              : referenced_insertion_search(search, seq.data(), 50),
                  50);
        EXPECT_EQ(seq, (std::vector<job_t>{0, 1, 2, 3}));
    }
}

TEST(ReferencedLocalSearch, OneStepTowardTheFrontIsATrial) {
    // Job 0 at the back is the only job out of place: its best move is one
    // step toward the front, p - 1.
    const instance inst = fixture_instance(3, 2, {1, 1, 5, 5, 5, 5});
    departure_cache cache(inst, evaluation_form::fast);
    const std::vector<job_t> seq = {1, 0, 2};
    referenced_search_context search(cache, seq.data());
    const flowtime_t value = total_flowtime(cache, seq.data());
    const std::vector<job_t> front = {0, 1, 2};
    // Position 1 holds job 0. Moving it to 0 lowers the flowtime from 41 to 29, while position 2
    // gives 41 again and is no gain.
    const scan_choice found = visit_insertion_scan(search, seq.data(), 1, value);
    EXPECT_EQ(found.position, 0);
    EXPECT_EQ(found.flowtime, total_flowtime(cache, front.data()));
    // A job with no strictly better place reports none and keeps the value.
    const scan_choice none = visit_insertion_scan(search, front.data(), 0, total_flowtime(cache, front.data()));
    EXPECT_EQ(none.position, -1);
    EXPECT_EQ(none.flowtime, total_flowtime(cache, front.data()));
}

TEST(ReferencedLocalSearch, LocalOptimumIsLeftUnchanged) {
    const instance inst = instance::benchmark(0);
    departure_cache cache(inst, evaluation_form::fast);
    std::vector<job_t> seq = shuffled_jobs(7, inst.jobs());
    const std::vector<job_t> reference = shuffled_jobs(8, inst.jobs());
    referenced_search_context search(cache, reference.data());
    random_stream rng(100);
    const flowtime_t optimum = referenced_local_search(search, rng, seq.data(), total_flowtime(cache, seq.data()));
    const std::vector<job_t> local_optimum = seq;

    // The combined search ends with a run that finds nothing, started from the result of a run of
    // the other kind. Its result is therefore optimal for both neighbourhoods, and each search
    // alone must return it untouched.
    EXPECT_EQ(referenced_insertion_search(search, seq.data(), optimum), optimum);
    EXPECT_EQ(referenced_swap_search(search, seq.data(), optimum), optimum);
    EXPECT_EQ(seq, local_optimum);

    // Two runs that both find nothing: the only draws are those choosing the
    // first search, one value unless it is 0 or 32767.
    random_stream again(100);
    EXPECT_EQ(referenced_local_search(search, again, seq.data(), optimum), optimum);
    EXPECT_EQ(seq, local_optimum);
    EXPECT_EQ(block_insertion_testing::draws_since(100, again.state()), 1);
}

}  // namespace
}  // namespace fsb

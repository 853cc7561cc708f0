/*
 * Checks flowtime evaluation and the departure rows it builds on, against values worked by hand or
 * against a second evaluation of the same sequence. Row i of a departure_cache holds the times at
 * which the job at position i leaves the machines, and the flowtime adds up the last entries of
 * the rows. Tests write rows through build_departure_prefix or refresh_departure_prefix, then
 * evaluate from a position that may only rely on rows already written for the same leading jobs.
 * The cache carries state between calls, so several tests first leave old or false rows in it and
 * expect the result not to change.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <utility>
#include <vector>

#include "evaluation/departure_cache.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "evaluation/neighbour_evaluation.hpp"
#include "evaluation/trial_evaluation.hpp"
#include "instances/instance.hpp"
#include "instances/random_stream.hpp"

#include "support/instance_fixtures.hpp"

namespace fsb {
namespace {

using testing_support::EVERY_FORM;
using testing_support::fixture_instance;

// Copies the first machines() entries of row i, so that a whole row is compared at once and a
// failure prints it.
std::vector<time_value> prefix_row(const departure_cache& cache, int i) {
    return std::vector<time_value>(cache.rows().row(i), cache.rows().row(i) + cache.inst().machines());
}

std::vector<job_t> identity(int n) {
    std::vector<job_t> seq(n);
    std::iota(seq.begin(), seq.end(), 0);
    return seq;
}

// Row 0 has nothing ahead of it and is the running sum of job 0's times. In row 1 the entry 149
// equals row 0's entry for the next machine: job 1 is held on machine 1 until job 0 leaves machine
// 2. Job 2 is held the same way on machines 1 to 3, which repeats 238, 296 and 352 from row 1.
TEST(FlowtimeEvaluation, InstanceZeroRows) {
    const instance inst = instance::benchmark(0);
    departure_cache cache(inst, evaluation_form::plain);
    const std::vector<job_t> seq = identity(20);
    build_departure_prefix(cache, seq.data(), 3);
    EXPECT_EQ(prefix_row(cache, 0), (std::vector<time_value>{54, 133, 149, 215, 273}));
    EXPECT_EQ(prefix_row(cache, 1), (std::vector<time_value>{137, 149, 238, 296, 352}));
    EXPECT_EQ(prefix_row(cache, 2), (std::vector<time_value>{152, 238, 296, 352, 372}));
}

TEST(FlowtimeEvaluation, OneJobIsTheSumOfItsTimes) {
    const instance inst = instance::benchmark(0);
    // total_flowtime takes no length, so a sequence of one job needs an instance of one job. It
    // gets the five times of job 0, which add up to 273.
    const instance one_job = fixture_instance(1, 5, std::vector<int>(inst.times(0), inst.times(0) + 5));
    for (evaluation_form form : EVERY_FORM) {
        departure_cache cache(inst, form);
        const job_t seq[] = {0};
        EXPECT_EQ(flowtime_from_position(cache, seq, 1, 0), 273);
        departure_cache one_job_cache(one_job, form);
        EXPECT_EQ(total_flowtime(one_job_cache, seq), 273);
        // No jobs: the sum over an empty sequence.
        EXPECT_EQ(flowtime_from_position(cache, seq, 0, 0), 0);
    }
}

// Times are listed job by job: job 0 takes 54 and 79, job 1 takes 83 and 3, job 2 takes 15 and 11.
// Job 1 leaves machine 0 at max(54 + 83, 133) = 137 and machine 1 at 140; job 2 leaves at max(137
// + 15, 140) = 152 and 163. The flowtime is 133 + 140 + 163 = 436.
TEST(FlowtimeEvaluation, TwoMachinesBlocking) {
    const instance inst = fixture_instance(3, 2, {54, 79, 83, 3, 15, 11});
    for (evaluation_form form : EVERY_FORM) {
        departure_cache cache(inst, form);
        const job_t seq[] = {0, 1, 2};
        build_departure_prefix(cache, seq, 3);
        EXPECT_EQ(prefix_row(cache, 0), (std::vector<time_value>{54, 133}));
        EXPECT_EQ(prefix_row(cache, 1), (std::vector<time_value>{137, 140}));
        EXPECT_EQ(prefix_row(cache, 2), (std::vector<time_value>{152, 163}));
        EXPECT_EQ(total_flowtime(cache, seq), 436);
    }
}

// Evaluates one shuffled sequence in full, then again from several positions over prefixes of k
// rows. The rows ahead of position are read from the prefix, so position must not exceed k. With n
// = 20 and k = 10 the positions are 1, 6 and 10.
void expect_positions_agree_with_full_evaluation(int id, evaluation_form form) {
    const instance inst = instance::benchmark(id);
    departure_cache cache(inst, form);
    const int n = inst.jobs();
    std::vector<job_t> seq = identity(n);
    // Seeding with the id gives the same shuffle on each run, so a failure can be repeated.
    random_stream rng(static_cast<std::uint32_t>(id));
    for (int i = n - 1; i > 0; --i) std::swap(seq[i], seq[rng.draw() % (i + 1)]);
    const flowtime_t full = total_flowtime(cache, seq.data());
    for (int k : {1, 2, n / 2, n - 1, n}) {
        build_departure_prefix(cache, seq.data(), k);
        for (int position : {1, k / 2 + 1, k}) {
            if (position > k) continue;
            EXPECT_EQ(flowtime_from_position(cache, seq.data(), n, position), full)
                << "instance " << id << " k " << k << " position " << position;
        }
    }
    // A position at or past the length takes every row from the prefix.
    build_departure_prefix(cache, seq.data(), n);
    EXPECT_EQ(flowtime_from_position(cache, seq.data(), 5, 7), flowtime_from_position(cache, seq.data(), 5, 0));
}

// One machine blocks nothing: the jobs run back to back, in every form
// (the fast forms' coupling needs a second machine, so the cache runs the
// plain forms there).
TEST(FlowtimeEvaluation, OneMachineRunsTheJobsBackToBack) {
    const instance inst = fixture_instance(3, 1, {4, 1, 2});
    for (evaluation_form form : EVERY_FORM) {
        departure_cache cache(inst, form);
        const job_t seq[] = {0, 1, 2};
        EXPECT_EQ(total_flowtime(cache, seq), 4 + 5 + 7);
        // Job 2 into 0, 1: at the front 2 + 6 + 7, between 4 + 6 + 7, behind 4 + 5 + 7.
        build_departure_prefix(cache, seq, 2);
        // The two -1 arguments name no position to skip, and NO_VALUE sets no bound, so the three
        // insertion places all compete.
        const scan_choice insertion = prefix_insertion_scan(cache, seq, 2, &seq[2], 1, -1, -1, NO_VALUE);
        EXPECT_EQ(insertion.position, 0);
        EXPECT_EQ(insertion.flowtime, 15);
        // Job 0 exchanged: with 1 gives 1 + 5 + 7, with 2 gives 2 + 3 + 7.
        build_departure_prefix(cache, seq, 3);
        const scan_choice exchange = prefix_exchange_scan(cache, seq, 3, 0, NO_VALUE);
        EXPECT_EQ(exchange.position, 2);
        EXPECT_EQ(exchange.flowtime, 12);
        // The moves are prepared before one is evaluated. Job 0 moved to position 2 gives the
        // order 1, 2, 0 with departures 1, 3 and 7.
        prepare_moves(cache, seq, 0);
        EXPECT_EQ(moved_job_flowtime(cache, seq, 0, 2, NO_VALUE), 1 + 3 + 7);
    }
}

TEST(FlowtimeEvaluation, FromAnyPrefixPositionEqualsFullEvaluation) {
    for (int id : {0, 25, 60, 89, 110})
        for (evaluation_form form : EVERY_FORM) expect_positions_agree_with_full_evaluation(id, form);
}

TEST(FlowtimeEvaluation, PositionZeroIgnoresAStalePrefix) {
    const instance inst = instance::benchmark(0);
    for (evaluation_form form : EVERY_FORM) {
        departure_cache cache(inst, form);
        const std::vector<job_t> seq = identity(20);
        const flowtime_t full = total_flowtime(cache, seq.data());
        // Overwrites the rows with a value far above the real departures, so that reading even one
        // of them would change the sum.
        for (int i = 0; i < 20; ++i)
            for (int k = 0; k < 5; ++k) cache.rows().row(i)[k] = 999999;
        EXPECT_EQ(flowtime_from_position(cache, seq.data(), 20, 0), full);
    }
}

TEST(FlowtimeEvaluation, PrefixOfZeroStillWritesRowZero) {
    const instance inst = instance::benchmark(0);
    departure_cache cache(inst, evaluation_form::plain);
    const job_t seq[] = {3, 1};
    // No departure is negative, so these marks show which rows were written: row 0 must be
    // replaced by job 3's time, while row 1 must keep its -7.
    cache.rows().row(0)[0] = -1;
    cache.rows().row(1)[0] = -7;
    build_departure_prefix(cache, seq, 0);
    EXPECT_EQ(cache.rows().row(0)[0], inst.time(3, 0));
    EXPECT_EQ(cache.rows().row(1)[0], -7);
}

// A refresh keeps the rows an earlier write left for the same leading jobs,
// but only rows that write left valid: after every history the rows, sums
// and lane layout are those of a cache that saw only the last sequence.
TEST(FlowtimeEvaluation, RowsKeptFromEarlierWritesMatchAFreshCache) {
    const instance inst = instance::benchmark(0);
    const std::vector<job_t> a = identity(20);
    std::vector<job_t> b = a;
    std::swap(b[5], b[12]);
    std::vector<job_t> c = a;
    std::swap(c[5], c[6]);
    // One refresh of the rows from position from up to length. The rows before from are taken as
    // current, so from must not lie past the first position where seq differs from the jobs
    // written before: a and b first differ at 5, which allows from = 2.
    struct write {
        const std::vector<job_t>* seq;
        int from;
        int length;
    };
    // The last write of a history has length 20, so the rows compared below are complete.
    const std::vector<std::vector<write>> histories = {
        {{&a, 0, 20}, {&b, 0, 20}},              // differs from position 5 on
        {{&a, 0, 8}, {&a, 0, 20}},               // the earlier rows end at 8
        {{&a, 0, 20}, {&c, 0, 8}, {&c, 0, 20}},  // rows 8..19 name c's jobs but follow a's rows
        {{&b, 0, 20}, {&b, 3, 10}, {&a, 2, 20}},
    };
    for (const std::vector<write>& history : histories) {
        departure_cache cache(inst, evaluation_form::fast);
        for (const write& w : history) {
            refresh_departure_prefix(cache, w.seq->data(), w.from, w.length);
            prepare_prefix_lanes(cache, w.seq->data(), w.length);
        }
        const std::vector<job_t>& last = *history.back().seq;
        departure_cache fresh(inst, evaluation_form::fast);
        build_departure_prefix(fresh, last.data(), 20);
        prepare_prefix_lanes(fresh, last.data(), 20);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(prefix_row(cache, i), prefix_row(fresh, i)) << i;
        // The sums have one entry more than the rows, hence the index up to and including 20.
        for (int i = 0; i <= 20; ++i) EXPECT_EQ(cache.rows().prefix_sum(i), fresh.rows().prefix_sum(i)) << i;
        for (int k = 0; k < inst.machines(); ++k)
            for (int r = 0; r <= 20; ++r) {
                // Lane times have one entry per position, lane rows one more, so r = 20 is
                // compared for the rows only.
                if (r < 20) {
                    EXPECT_EQ(cache.rows().lane_times(k)[r], fresh.rows().lane_times(k)[r]) << k << " " << r;
                }
                EXPECT_EQ(cache.rows().lane_rows(k)[r], fresh.rows().lane_rows(k)[r]) << k << " " << r;
            }
    }
}

}  // namespace
}  // namespace fsb

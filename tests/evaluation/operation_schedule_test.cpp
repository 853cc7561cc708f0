#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "evaluation/departure_cache.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "evaluation/operation_schedule.hpp"
#include "instances/instance.hpp"
#include "instances/random_stream.hpp"

namespace fsb {
namespace {

struct expected_operation {
    position_t position;
    position_t machine;
    operation_times times;
};

void expect_operations(const operation_schedule& schedule, const std::vector<expected_operation>& expected) {
    for (const expected_operation& e : expected) {
        SCOPED_TRACE("position " + std::to_string(e.position) + ", machine " + std::to_string(e.machine));
        const operation_times& got = schedule.at(e.position, e.machine);
        EXPECT_EQ(got.start, e.times.start);
        EXPECT_EQ(got.finish, e.times.finish);
        EXPECT_EQ(got.departure, e.times.departure);
    }
}

// Job 2 (2, 3, 1) goes first, then job 0 (1, 1, 4), then job 1 (3, 1, 1).
// Job 0 is done on M0 at 3 but M1 holds job 2 until 5; job 1 is done on M1
// at 9 but M2 holds job 0 until 10. Listing the jobs out of index order
// tells the job of a position from the position.
TEST(OperationSchedule, HandWorkedBlocking) {
    const instance inst("small", 3, 3, {1, 1, 4, 3, 1, 1, 2, 3, 1});
    const std::vector<job_t> seq = {2, 0, 1};
    const operation_schedule schedule = schedule_of(inst, seq);
    EXPECT_EQ(schedule.sequence, seq);
    EXPECT_EQ(schedule.machines, 3);
    expect_operations(schedule, {
                                    {0, 0, {0, 2, 2}},
                                    {0, 1, {2, 5, 5}},
                                    {0, 2, {5, 6, 6}},
                                    {1, 0, {2, 3, 5}},
                                    {1, 1, {5, 6, 6}},
                                    {1, 2, {6, 10, 10}},
                                    {2, 0, {5, 8, 8}},
                                    {2, 1, {8, 9, 10}},
                                    {2, 2, {10, 11, 11}},
                                });
    EXPECT_EQ(schedule.flowtime, 6 + 10 + 11);
    EXPECT_EQ(schedule.horizon(), 11);
}

// With one machine there is nothing to wait for: the jobs run back to back.
TEST(OperationSchedule, OneMachine) {
    const instance inst("single", 3, 1, {4, 2, 5});
    const operation_schedule schedule = schedule_of(inst, std::vector<job_t>{1, 2, 0});
    expect_operations(schedule, {{0, 0, {0, 2, 2}}, {1, 0, {2, 7, 7}}, {2, 0, {7, 11, 11}}});
    EXPECT_EQ(schedule.flowtime, 2 + 7 + 11);
}

TEST(OperationSchedule, RefusesSequencesThatAreNoPermutation) {
    const instance inst("small", 3, 2, {1, 1, 1, 1, 1, 1});
    const struct {
        std::vector<job_t> sequence;
        std::string message;
    } cases[] = {
        {{1, 0}, "sequence has 2 jobs, instance small has 3"},
        {{}, "sequence has 0 jobs, instance small has 3"},
        {{0, 1, 2, 0}, "sequence has 4 jobs, instance small has 3"},
        {{1, 3, 0}, "job 3 is not a job of instance small (jobs 0 to 2)"},
        {{2, 0, 2}, "job 2 appears twice"},
    };
    for (const auto& c : cases) {
        try {
            schedule_of(inst, c.sequence);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

std::vector<job_t> shuffled_jobs(position_t n, std::uint32_t seed) {
    std::vector<job_t> seq(static_cast<std::size_t>(n));
    std::iota(seq.begin(), seq.end(), job_t{0});
    random_stream rng(seed);
    for (position_t i = n - 1; i > 0; --i)
        std::swap(seq[static_cast<std::size_t>(i)], seq[static_cast<std::size_t>(rng.draw() % (i + 1))]);
    return seq;
}

// On benchmark instances the timetable is a feasible blocking schedule (no
// overlaps on a machine, no buffers, each job holding a machine only until
// the next one is free) and its total is the one every evaluation gives.
TEST(OperationSchedule, BenchmarkSchedulesAreTightAndAgreeWithTheEvaluation) {
    for (const std::int32_t id : {0, 45, 110}) {
        SCOPED_TRACE("instance " + std::to_string(id));
        const instance inst = instance::benchmark(id);
        const position_t n = inst.jobs();
        const position_t m = inst.machines();
        const std::vector<job_t> seq = shuffled_jobs(n, static_cast<std::uint32_t>(id) + 7u);
        const operation_schedule s = schedule_of(inst, seq);
        ASSERT_EQ(s.operations.size(), static_cast<std::size_t>(n) * static_cast<std::size_t>(m));

        flowtime_t last_departures = 0;
        for (position_t i = 0; i < n; ++i) {
            for (position_t k = 0; k < m; ++k) {
                const operation_times& op = s.at(i, k);
                ASSERT_EQ(op.finish - op.start, inst.time(seq[static_cast<std::size_t>(i)], k)) << i << "," << k;
                // Enters a machine the moment it leaves the one before.
                ASSERT_EQ(op.start, k > 0   ? s.at(i, k - 1).departure
                                    : i > 0 ? s.at(i - 1, 0).departure
                                            : 0)
                    << i << "," << k;
                // The machine is free: the job ahead has left it.
                if (i > 0) {
                    ASSERT_GE(op.start, s.at(i - 1, k).departure) << i << "," << k;
                }
                // Leaves when done, or when the job ahead frees the next machine.
                const time_value next_free = k + 1 < m && i > 0 ? s.at(i - 1, k + 1).departure : 0;
                ASSERT_EQ(op.departure, std::max(op.finish, next_free)) << i << "," << k;
            }
            last_departures += s.at(i, m - 1).departure;
        }
        EXPECT_EQ(s.flowtime, last_departures);
        EXPECT_EQ(s.horizon(), s.at(n - 1, m - 1).departure);
        for (const evaluation_form form : {evaluation_form::plain, evaluation_form::fast}) {
            departure_cache cache(inst, form);
            EXPECT_EQ(s.flowtime, total_flowtime(cache, seq.data()));
        }
    }
}

}  // namespace
}  // namespace fsb

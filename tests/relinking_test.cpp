#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "evaluation/flowtime_evaluation.hpp"
#include "harness/replication_result.hpp"
#include "population/random_moves.hpp"
#include "population/relinking.hpp"
#include "population_fixtures.hpp"

namespace fsb {
namespace {

using testing::first_jobs;
using testing::set_instance;

// Four jobs on three machines; best_sequence is 0, 1, 2, 3 with value 251.
// Walk points below, with their values, as each member is led to the best.
void use_four_job_instance() {
    set_instance({{15, 18, 14}, {12, 20, 5}, {6, 2, 1}, {12, 19, 3}});
    const job_t best[] = {0, 1, 2, 3};
    std::copy(best, best + 4, best_sequence);
    best_flowtime = total_flowtime(best_sequence);
    ASSERT_EQ(best_flowtime, 251);
}

TEST(RelinkTowardBest, WalkResultsWithoutDraws) {
    struct Case {
        const char* what;
        std::vector<job_t> member;
        std::vector<job_t> expected;
        flowtime_t value;
    };
    const Case cases[] = {
        // Walk (0,2,1,3) 256, then the best itself; positions 2 and 3 already
        // agree. The record is the best, so its runner-up comes back.
        {"two exchanges", {2, 0, 1, 3}, {0, 2, 1, 3}, 256},
        // Walk 257, 256, 251: the runner-up is the last record before 251.
        {"runner-up is the latest record", {3, 0, 1, 2}, {0, 1, 3, 2}, 256},
        // Walk 255, 256, 251: 256 never became the record.
        {"runner-up skips a worse point", {1, 2, 3, 0}, {0, 2, 3, 1}, 255},
        // Walk 247, 251: a point better than the best is returned as is.
        {"better than best", {1, 3, 2, 0}, {0, 3, 2, 1}, 247},
    };
    for (const Case& c : cases) {
        use_four_job_instance();
        sequence out = {};
        srand(42);
        EXPECT_EQ(relink_toward_best(c.member.data(), out), c.value) << c.what;
        EXPECT_EQ(first_jobs(out, 4), c.expected) << c.what;
        EXPECT_EQ(rand_state, 42u) << c.what << ": no draw expected";
    }
}

// The result of one random insertion move on start from the given seed.
std::vector<job_t> after_insertion_moves(const std::vector<job_t>& start, std::uint32_t seed, int moves) {
    sequence seq;
    std::copy(start.begin(), start.end(), seq);
    srand(seed);
    for (int i = 0; i < moves; ++i) random_insertion_move(seq);
    return first_jobs(seq, static_cast<int>(start.size()));
}

TEST(RelinkTowardBest, FallsBackToARandomInsertion) {
    struct Case {
        const char* what;
        std::vector<job_t> member;
    };
    // Equal to the best: nothing is evaluated on the walk. One exchange away:
    // the walk meets only the best itself and has no runner-up. Either way
    // the best receives one random insertion move.
    const Case cases[] = {{"member equal to best", {0, 1, 2, 3}}, {"one exchange away", {0, 3, 2, 1}}};
    for (const Case& c : cases) {
        use_four_job_instance();
        const std::vector<job_t> expected = after_insertion_moves({0, 1, 2, 3}, 7, 1);
        const std::uint32_t state_after_move = rand_state;
        sequence out = {};
        srand(7);
        const flowtime_t value = relink_toward_best(c.member.data(), out);
        EXPECT_EQ(first_jobs(out, 4), expected) << c.what;
        EXPECT_EQ(value, total_flowtime(out)) << c.what;
        EXPECT_NE(value, 251) << c.what;
        EXPECT_EQ(rand_state, state_after_move) << c.what;
    }
}

TEST(RelinkTowardBest, SecondMoveWhenTheFirstKeepsTheValue) {
    // Identical jobs: every order has the same value, so the member equal to
    // the best gets a second random insertion move.
    set_instance({{2, 5, 3}, {2, 5, 3}, {2, 5, 3}, {2, 5, 3}, {2, 5, 3}});
    const std::vector<job_t> best = {4, 2, 0, 1, 3};
    std::copy(best.begin(), best.end(), best_sequence);
    best_flowtime = total_flowtime(best_sequence);
    const std::vector<job_t> expected = after_insertion_moves(best, 11, 2);
    const std::uint32_t state_after_moves = rand_state;
    sequence out = {};
    srand(11);
    EXPECT_EQ(relink_toward_best(best.data(), out), best_flowtime);
    EXPECT_EQ(first_jobs(out, 5), expected);
    EXPECT_EQ(rand_state, state_after_moves);
}

}  // namespace
}  // namespace fsb

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "evaluation/departure_cache.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "population/random_moves.hpp"
#include "population/relinking.hpp"
#include "support/population_fixtures.hpp"

namespace fsb {
namespace {

using testing::make_instance;

// Four jobs on three machines; the best is 0, 1, 2, 3 with value 251.
// Walk points below, with their values, as each member is led to the best.
instance four_job_instance() { return make_instance({{15, 18, 14}, {12, 20, 5}, {6, 2, 1}, {12, 19, 3}}); }
const std::vector<job_t> FOUR_JOB_BEST = {0, 1, 2, 3};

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
    const instance inst = four_job_instance();
    departure_cache cache(inst, evaluation_form::fast);
    ASSERT_EQ(total_flowtime(cache, FOUR_JOB_BEST.data()), 251);
    relinking_workspace work(4);
    for (const Case& c : cases) {
        std::vector<job_t> out(4);
        random_stream rng(42);
        EXPECT_EQ(relink_toward_best(cache, rng, work, FOUR_JOB_BEST.data(), c.member.data(), out.data()), c.value)
            << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
        EXPECT_EQ(rng.state(), 42u) << c.what << ": no draw expected";
    }
}

// The result of random insertion moves on start from the given seed, and
// the stream's state after them.
std::pair<std::vector<job_t>, std::uint32_t> after_insertion_moves(std::vector<job_t> seq, std::uint32_t seed,
                                                                   int moves) {
    random_stream rng(seed);
    for (int i = 0; i < moves; ++i) random_insertion_move(rng, seq.data(), static_cast<position_t>(seq.size()));
    return {seq, rng.state()};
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
    const instance inst = four_job_instance();
    departure_cache cache(inst, evaluation_form::fast);
    relinking_workspace work(4);
    for (const Case& c : cases) {
        const auto [expected, state_after_move] = after_insertion_moves(FOUR_JOB_BEST, 7, 1);
        std::vector<job_t> out(4);
        random_stream rng(7);
        const flowtime_t value =
            relink_toward_best(cache, rng, work, FOUR_JOB_BEST.data(), c.member.data(), out.data());
        EXPECT_EQ(out, expected) << c.what;
        EXPECT_EQ(value, total_flowtime(cache, out.data())) << c.what;
        EXPECT_NE(value, 251) << c.what;
        EXPECT_EQ(rng.state(), state_after_move) << c.what;
    }
}

TEST(RelinkTowardBest, SecondMoveWhenTheFirstKeepsTheValue) {
    // Identical jobs: every order has the same value, so the member equal to
    // the best gets a second random insertion move.
    const instance inst = make_instance({{2, 5, 3}, {2, 5, 3}, {2, 5, 3}, {2, 5, 3}, {2, 5, 3}});
    departure_cache cache(inst, evaluation_form::fast);
    relinking_workspace work(5);
    const std::vector<job_t> best = {4, 2, 0, 1, 3};
    const flowtime_t best_flowtime = total_flowtime(cache, best.data());
    const auto [expected, state_after_moves] = after_insertion_moves(best, 11, 2);
    std::vector<job_t> out(5);
    random_stream rng(11);
    EXPECT_EQ(relink_toward_best(cache, rng, work, best.data(), best.data(), out.data()), best_flowtime);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(rng.state(), state_after_moves);
}

}  // namespace
}  // namespace fsb

/*
 * Checks the random insertion and swap moves on short sequences, both for the resulting order and
 * for the number of draws used. Each test on ten jobs searches for a seed whose first draws have
 * the wanted pattern, then replays that seed through the move. The predicates must therefore draw
 * in the same order and with the same modulus as the moves.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "population/random_moves.hpp"
#include "support/population_fixtures.hpp"

namespace fsb {
namespace {

using testing::seed_where;
using testing::state_after;

constexpr int N = 10;

// Each job equals its starting position, so a result shows directly where every job came from.
std::vector<job_t> ten_jobs() {
    std::vector<job_t> seq(N);
    std::iota(seq.begin(), seq.end(), 0);
    return seq;
}

TEST(RandomMoves, InsertionBetweenPositionsTwoAndSeven) {
    struct Case {
        int parity;
        std::vector<job_t> expected;
    };
    const Case cases[] = {
        {1, {0, 1, 7, 2, 3, 4, 5, 6, 8, 9}},  // odd: the job at 7 goes to 2
        {0, {0, 1, 3, 4, 5, 6, 7, 2, 8, 9}},  // even: the job at 2 goes to 7
    };
    for (const Case& c : cases) {
        std::vector<job_t> seq = ten_jobs();
        // The pair may come in either order; the move uses the smaller as lo.
        const std::uint32_t seed = seed_where([&](random_stream& rng) {
            const int a = rng.draw() % N;
            const int b = rng.draw() % N;
            return ((a == 7 && b == 2) || (a == 2 && b == 7)) && rng.draw() % 2 == c.parity;
        });
        random_stream rng(seed);
        random_insertion_move(rng, seq.data(), N);
        EXPECT_EQ(seq, c.expected) << "parity " << c.parity;
        // Two draws for the positions and one for the parity.
        EXPECT_EQ(rng.state(), state_after(seed, 3));
    }
}

TEST(RandomMoves, EqualPositionsRedrawBothValues) {
    std::vector<job_t> seq = ten_jobs();
    // Draws a, a, c, d: the pair (c, d) must be used, not (a, d) or (a, c).
    int c = 0;
    // Filled by the predicate through references; after the search they hold the draws of the
    // accepted seed.
    int d = 0;
    const std::uint32_t seed = seed_where([&](random_stream& rng) {
        const int a = rng.draw() % N;
        if (rng.draw() % N != a) return false;
        c = rng.draw() % N;
        d = rng.draw() % N;
        // Keeping c and d away from a makes a wrong pairing visible: draws 4, 4, 2, 7 must swap
        // positions 2 and 7, not 4 and 2.
        return c != a && d != a && c != d;
    });
    random_stream rng(seed);
    random_swap_move(rng, seq.data(), N);
    std::vector<job_t> expected = ten_jobs();
    std::swap(expected[c], expected[d]);
    EXPECT_EQ(seq, expected);
    EXPECT_EQ(rng.state(), state_after(seed, 4));
}

// One position cannot supply two different ones, so the move has to return before it starts
// drawing.
TEST(RandomMoves, OneJobHasNoMoveAndDrawsNothing) {
    for (const auto move : {random_insertion_move, random_swap_move}) {
        std::vector<job_t> seq{0};
        random_stream rng(5);
        move(rng, seq.data(), 1);
        EXPECT_EQ(seq, std::vector<job_t>{0});
        EXPECT_EQ(rng.state(), 5u);
    }
}

TEST(RandomMoves, SwapExchangesTheDrawnPositions) {
    std::vector<job_t> seq = ten_jobs();
    // The larger position is drawn first, and a swap takes no parity draw, hence two draws in
    // total.
    const std::uint32_t seed =
        seed_where([](random_stream& rng) { return rng.draw() % N == 8 && rng.draw() % N == 1; });
    random_stream rng(seed);
    random_swap_move(rng, seq.data(), N);
    EXPECT_EQ(seq, (std::vector<job_t>{0, 8, 2, 3, 4, 5, 6, 7, 1, 9}));
    EXPECT_EQ(rng.state(), state_after(seed, 2));
}

}  // namespace
}  // namespace fsb

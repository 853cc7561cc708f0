#include <gtest/gtest.h>

#include <numeric>

#include "population/random_moves.hpp"
#include "population_fixtures.hpp"

namespace fsb {
namespace {

using testing::first_jobs;
using testing::seed_where;
using testing::state_after;

constexpr int N = 10;

void use_ten_jobs(sequence& seq) {
    job_count = N;
    std::iota(seq, seq + N, 0);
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
        sequence seq;
        use_ten_jobs(seq);
        // The pair may come in either order; the move uses the smaller as lo.
        const std::uint32_t seed = seed_where([&] {
            const int a = rand() % N;
            const int b = rand() % N;
            return ((a == 7 && b == 2) || (a == 2 && b == 7)) && rand() % 2 == c.parity;
        });
        random_insertion_move(seq);
        EXPECT_EQ(first_jobs(seq, N), c.expected) << "parity " << c.parity;
        EXPECT_EQ(rand_state, state_after(seed, 3));
    }
}

TEST(RandomMoves, EqualPositionsRedrawBothValues) {
    sequence seq;
    use_ten_jobs(seq);
    // Draws a, a, c, d: the pair (c, d) must be used, not (a, d) or (a, c).
    int c = 0;
    int d = 0;
    const std::uint32_t seed = seed_where([&] {
        const int a = rand() % N;
        if (rand() % N != a) return false;
        c = rand() % N;
        d = rand() % N;
        return c != a && d != a && c != d;
    });
    random_swap_move(seq);
    std::vector<job_t> expected(N);
    std::iota(expected.begin(), expected.end(), 0);
    std::swap(expected[c], expected[d]);
    EXPECT_EQ(first_jobs(seq, N), expected);
    EXPECT_EQ(rand_state, state_after(seed, 4));
}

TEST(RandomMoves, SwapExchangesTheDrawnPositions) {
    sequence seq;
    use_ten_jobs(seq);
    const std::uint32_t seed = seed_where([] { return rand() % N == 8 && rand() % N == 1; });
    random_swap_move(seq);
    EXPECT_EQ(first_jobs(seq, N), (std::vector<job_t>{0, 8, 2, 3, 4, 5, 6, 7, 1, 9}));
    EXPECT_EQ(rand_state, state_after(seed, 2));
}

}  // namespace
}  // namespace fsb

#include <gtest/gtest.h>

#include <vector>

#include "instances/random_draws.hpp"

namespace fsb {
namespace {

std::vector<int> first_values(std::uint32_t seed, int count) {
    srand(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(rand());
    return values;
}

TEST(RandomDraws, KnownStreams) {
    EXPECT_EQ(first_values(100, 8), (std::vector<int>{365, 1216, 5415, 16704, 24504, 11254, 24698, 1702}));
    EXPECT_EQ(first_values(1, 4), (std::vector<int>{41, 18467, 6334, 26500}));
}

TEST(RandomDraws, SrandRestartsTheStream) {
    EXPECT_EQ(first_values(104, 50), first_values(104, 50));
}

// Seeks a seed whose first draw is the given value, so the retry rules can be
// observed on the real stream.
std::uint32_t seed_with_first_draw(int value) {
    for (std::uint32_t seed = 0;; ++seed) {
        srand(seed);
        if (rand() == value) return seed;
    }
}

TEST(RandomDraws, UniformDrawRetriesOnlyOnTheConstantsZeroAndOne) {
    struct draw_case { int first; double a, b; int draws_used; };
    const draw_case cases[] = {
        {0, 0.0, 1.0, 2},      // 0.0 is thrown away
        {32767, 0.0, 1.0, 2},  // 1.0 is thrown away
        {0, 0.5, 1.0, 1},      // the bound 0.5 is kept
        {32767, 0.5, 1.0, 2},  // 1.0 is thrown away
        {32767, 0.6, 0.9, 1},  // the bound 0.9 is kept
        {0, 0.6, 0.9, 1},
    };
    for (const draw_case& c : cases) {
        const std::uint32_t seed = seed_with_first_draw(c.first);
        srand(seed);
        const double x = uniform_draw(c.a, c.b);
        const std::uint32_t after = rand_state;
        srand(seed);
        for (int i = 0; i < c.draws_used; ++i) rand();
        EXPECT_EQ(after, rand_state) << c.first << " in [" << c.a << ", " << c.b << "]";
        EXPECT_NE(x, 0.0);
        EXPECT_NE(x, 1.0);
        if (c.draws_used == 1) {
            EXPECT_EQ(x, (c.first / 32767.0) * (c.b - c.a) + c.a);
        }
    }
}

TEST(RandomDraws, UniformDrawSixNineReturnsExactlyItsUpperBound) {
    srand(seed_with_first_draw(32767));
    EXPECT_EQ(uniform_draw(0.6, 0.9), 0.9);
    srand(seed_with_first_draw(0));
    EXPECT_EQ(uniform_draw(0.5, 1.0), 0.5);
}

}  // namespace
}  // namespace fsb

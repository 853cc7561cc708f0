#include "instances/random_stream.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace fsb {
namespace {

std::vector<int> first_values(std::uint32_t seed, int count) {
    random_stream rng(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(rng.draw());
    return values;
}

TEST(RandomStream, KnownStreams) {
    EXPECT_EQ(first_values(100, 8), (std::vector<int>{365, 1216, 5415, 16704, 24504, 11254, 24698, 1702}));
    EXPECT_EQ(first_values(1, 4), (std::vector<int>{41, 18467, 6334, 26500}));
}

TEST(RandomStream, TheSeedRestartsTheStream) { EXPECT_EQ(first_values(104, 50), first_values(104, 50)); }

// Seeks a seed whose first draw is the given value, so the retry rules can be
// observed on the real stream.
std::uint32_t seed_with_first_draw(int value) {
    for (std::uint32_t seed = 0;; ++seed) {
        random_stream rng(seed);
        if (rng.draw() == value) return seed;
    }
}

TEST(RandomStream, UniformDrawRetriesOnlyOnTheConstantsZeroAndOne) {
    struct draw_case {
        int first;
        double a, b;
        int draws_used;
    };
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
        random_stream drawn(seed);
        const double x = drawn.uniform_draw(c.a, c.b);
        random_stream counted(seed);
        for (int i = 0; i < c.draws_used; ++i) counted.draw();
        EXPECT_EQ(drawn.state(), counted.state()) << c.first << " in [" << c.a << ", " << c.b << "]";
        EXPECT_NE(x, 0.0);
        EXPECT_NE(x, 1.0);
        if (c.draws_used == 1) {
            EXPECT_EQ(x, (c.first / 32767.0) * (c.b - c.a) + c.a);
        }
    }
}

TEST(RandomStream, UniformDrawSixNineReturnsExactlyItsUpperBound) {
    random_stream high(seed_with_first_draw(32767));
    EXPECT_EQ(high.uniform_draw(0.6, 0.9), 0.9);
    random_stream low(seed_with_first_draw(0));
    EXPECT_EQ(low.uniform_draw(0.5, 1.0), 0.5);
}

}  // namespace
}  // namespace fsb

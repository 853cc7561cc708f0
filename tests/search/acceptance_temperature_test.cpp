#include <gtest/gtest.h>

#include "search/acceptance_temperature.hpp"
#include "support/blockinsertion_test_support.hpp"

namespace fsb {
namespace {

TEST(AcceptanceTemperature, MeanProcessingTimeOverTenTimesFactor) {
    const instance first = instance::benchmark(0);
    int sum = 0;
    for (int i = 0; i < 20 * 5; ++i) sum += first.all_times()[static_cast<std::size_t>(i)];
    // The division by 10 * n * m comes before the product with the factor.
    EXPECT_EQ(acceptance_temperature(first, 0.2), (sum / 1000.0) * 0.2);

    const instance small = block_insertion_testing::fixture_instance(2, 2, {1, 2, 3, 4});
    EXPECT_EQ(acceptance_temperature(small, 0.2), 0.25 * 0.2);
    EXPECT_EQ(acceptance_temperature(small, 1.0), 0.25);

    const instance idle = block_insertion_testing::fixture_instance(2, 2, {0, 0, 0, 0});
    EXPECT_EQ(acceptance_temperature(idle, 0.2), 0.0);
}

TEST(AcceptanceTemperature, ThresholdIsTruncated) {
    struct threshold_case {
        flowtime_t current, candidate;
        double temperature;
        std::int32_t threshold;
    };
    const threshold_case cases[] = {
        {100, 100, 1.0, 32767},  // equal: P = 1
        {100, 101, 1.0, 12054},  // 12054.31
        {100, 105, 2.0, 2689},   // 2689.68
        {100, 110, 1.0, 1},      // 1.49
        {100, 111, 1.0, 0},      // 0.55: never accepted
        {100, 5000, 1.0, 0},     // exp underflows to 0
        // Every time 0 makes the temperature 0: an equal candidate keeps
        // P = 1 (0 / 0 would be a NaN), a worse one gets the limit 0.
        {100, 100, 0.0, 32767},
        {100, 101, 0.0, 0},
        {100, 101, -1.0, 0},
        // Better: capped at P = 1, not exp(1) * 32767 or an infinity.
        {100, 99, 1.0, 32767},
        {2147483000, 0, 0.01, 32767},
    };
    for (const threshold_case& c : cases)
        EXPECT_EQ(acceptance_threshold(c.current, c.candidate, c.temperature), c.threshold)
            << c.current << " vs " << c.candidate;
}

// A seed whose first draw is the given value.
std::uint32_t seed_with_first_draw(int value) {
    for (std::uint32_t seed = 0;; ++seed) {
        random_stream rng(seed);
        if (rng.draw() == value) return seed;
    }
}

TEST(AcceptanceTemperature, DrawBelowThresholdAccepts) {
    struct draw_case {
        int draw;
        flowtime_t candidate;
        bool accepted;
    };
    const draw_case cases[] = {
        {32767, 100, false},                   // an equal candidate is refused only on this draw
        {32766, 100, true},  {0, 110, true},   // threshold 1
        {1, 110, false},     {0, 111, false},  // threshold 0
    };
    for (const draw_case& c : cases) {
        const std::uint32_t before = seed_with_first_draw(c.draw);
        random_stream rng(before);
        EXPECT_EQ(accepts_candidate(rng, 100, c.candidate, 1.0), c.accepted) << "draw " << c.draw;
        EXPECT_EQ(block_insertion_testing::draws_since(before, rng.state()), 1);
    }
}

}  // namespace
}  // namespace fsb

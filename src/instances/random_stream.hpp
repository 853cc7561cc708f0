#pragma once
// The random stream of one replication: a 32-bit linear congruential
// generator with draws 0..32767, the same on every platform. Every random
// decision of a replication is a draw from its own stream, in the order its
// algorithm states.

#include <cstdint>

namespace fsb {

inline constexpr int DRAW_MAXIMUM = 32767;

class random_stream {
public:
    explicit random_stream(std::uint32_t seed) : state_(seed) {}

    // The next draw, 0..DRAW_MAXIMUM.
    int draw() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }

    // A double in [a, b] from one draw, redrawn while it is exactly 0.0 or
    // 1.0 (the constants, not the bounds).
    double uniform_draw(double a, double b) {
        for (;;) {
            const double x = (draw() / 32767.0) * (b - a) + a;
            if (x != 0.0 && x != 1.0) return x;
        }
    }

    std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_;
};

}  // namespace fsb

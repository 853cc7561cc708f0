#pragma once
// The one random stream of a replication: a 32-bit linear congruential
// generator with the rand/srand interface and results 0..32767, identical on
// every platform. Each worker thread has its own stream.

#include <cstdint>

namespace fsb {

inline constexpr int RAND_MAXIMUM = 32767;

extern thread_local constinit std::uint32_t rand_state;

inline void srand(std::uint32_t seed) { rand_state = seed; }

inline int rand() {
    rand_state = rand_state * 214013u + 2531011u;
    return static_cast<int>((rand_state >> 16) & 0x7FFFu);
}

// A double in [a, b] from one draw, redrawn while it is exactly 0.0 or 1.0
// (the constants, not the bounds).
inline double uniform_draw(double a, double b) {
    for (;;) {
        const double x = (rand() / 32767.0) * (b - a) + a;
        if (x != 0.0 && x != 1.0) return x;
    }
}

}  // namespace fsb

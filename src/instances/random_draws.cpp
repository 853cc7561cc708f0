/*
 * Holds each thread's generator state, starting at 1, so an unseeded first rand() gives 41.
 */
#include "instances/random_draws.hpp"

namespace fsb {

thread_local constinit std::uint32_t rand_state = 1;

}  // namespace fsb

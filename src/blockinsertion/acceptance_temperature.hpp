#pragma once
// The acceptance of candidates that do not improve the block-insertion
// search's current solution: exponential in the loss, scaled by a
// temperature that is a fixed fraction of the instance's mean processing time.

#include <cstdint>

#include "instances/instance.hpp"
#include "instances/random_stream.hpp"
#include "types.hpp"

namespace fsb {

// (sum of all processing times / (10 * jobs * machines)) * factor.
double acceptance_temperature(const instance& inst, double factor);

// exp((current - candidate) / temperature) * 32767.0, truncated toward zero.
// For candidate >= current it lies in 0..32767; a draw below it accepts.
std::int32_t acceptance_threshold(flowtime_t current, flowtime_t candidate, double temperature);

// Draws once and accepts when the draw is below the threshold, so an equal
// candidate is refused only on a draw of 32767.
bool accepts_candidate(random_stream& rng, flowtime_t current, flowtime_t candidate, double temperature);

}  // namespace fsb

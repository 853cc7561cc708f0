#pragma once
// The acceptance of candidates that do not improve a search's current
// solution, shared by the block insertion search (tosken) and the iterated
// greedy (ig): exponential in the loss, scaled by a temperature that is a
// fixed fraction of the instance's mean processing time.

#include <cstdint>

#include "instances/instance.hpp"
#include "instances/random_stream.hpp"
#include "types.hpp"

namespace fsb {

// (sum of all processing times / (10 * jobs * machines)) * factor.
double acceptance_temperature(const instance& inst, double factor);

// The threshold of a candidate that does not worsen the current solution.
inline constexpr std::int32_t MAX_ACCEPTANCE_THRESHOLD = 32767;

// exp((current - candidate) / temperature) * 32767.0, truncated toward zero,
// for a worse candidate and a positive temperature; a draw below it accepts.
// A candidate no worse gets MAX_ACCEPTANCE_THRESHOLD (at any temperature); a
// worse one at a temperature not above 0 gets 0, never accepted.
std::int32_t acceptance_threshold(flowtime_t current, flowtime_t candidate, double temperature);

// Draws once and accepts when the draw is below the threshold, so an equal
// candidate is refused only on a draw of 32767.
bool accepts_candidate(random_stream& rng, flowtime_t current, flowtime_t candidate, double temperature);

}  // namespace fsb

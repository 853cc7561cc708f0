/*
 * Gives each thread its own reference sequence, zeroed at compile time.
 */
#include "blockinsertion/reference_sequence.hpp"

namespace fsb {

thread_local constinit sequence reference_sequence = {};

}  // namespace fsb

/*
 * Asks the running CPU through a compiler builtin, not build flags.
 */
#include "evaluation/evaluation_form.hpp"

namespace fsb {

bool cpu_has_avx2() { return __builtin_cpu_supports("avx2"); }

}  // namespace fsb

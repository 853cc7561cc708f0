/*
 * Fixes the evaluation path at construction: with two or more machines, fast_scalar leaves both
 * plain_ and lanes_usable_ false.
 */
#include "evaluation/departure_cache.hpp"

namespace fsb {

departure_cache::departure_cache(const instance& inst, evaluation_form form)
    : inst_(&inst),
      form_(form),
      plain_(form == evaluation_form::plain || inst.machines() < 2),
      lanes_usable_(form == evaluation_form::fast && inst.machines() >= 2 && cpu_has_avx2()),
      rows_(inst),
      scratch_(inst) {}

}  // namespace fsb

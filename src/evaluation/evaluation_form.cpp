#include "evaluation/evaluation_form.hpp"

namespace fsb {

evaluation_form active_evaluation_form = evaluation_form::fast;

bool vector_lanes_usable() {
    return active_evaluation_form == evaluation_form::fast && __builtin_cpu_supports("avx2");
}

}  // namespace fsb

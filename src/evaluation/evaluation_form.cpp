#include "evaluation/evaluation_form.hpp"

namespace fsb {

evaluation_form active_evaluation_form = evaluation_form::fast;

}  // namespace fsb

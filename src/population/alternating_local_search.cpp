#include "population/alternating_local_search.hpp"

#include "instances/random_draws.hpp"
#include "population/random_order_search.hpp"

namespace fsb {

flowtime_t alternating_local_search(job_t* seq, flowtime_t value) {
    bool insertion = uniform_draw(0.0, 1.0) < 0.5;
    // The passes run on seq itself: a pass applies moves only on strict
    // improvement, so the pass that ends the alternation leaves seq as it was.
    for (int pass = 1;; ++pass) {
        const flowtime_t result = insertion ? random_order_insertion_search(seq, value)
                                            : random_order_swap_search(seq, value);
        if (!(result < value) && pass > 1) return value;
        insertion = !insertion;
        value = result;
    }
}

}  // namespace fsb

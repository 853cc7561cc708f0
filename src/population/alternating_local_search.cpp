/*
 * Binds the insertion and swap searches to one shared context, so both kinds of pass draw from the
 * same random stream and use the same departure cache.
 */
#include "population/alternating_local_search.hpp"

#include "search/local_search_alternation.hpp"

namespace fsb {

flowtime_t alternating_local_search(random_order_search_context& search, job_t* seq, flowtime_t value) {
    return alternate_local_searches(
        search.rng, seq, value,
        [&search](job_t* s, flowtime_t v) { return random_order_insertion_search(search, s, v); },
        [&search](job_t* s, flowtime_t v) { return random_order_swap_search(search, s, v); });
}

}  // namespace fsb

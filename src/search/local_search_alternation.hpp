#pragma once
// The alternation of an insertion and a swap search that the population
// search (varnel) and the block insertion search (tosken) run on a
// candidate: the first search chosen by one draw, then the other one in
// turn, until a run after the first brings no strict improvement.

#include "instances/random_stream.hpp"
#include "types.hpp"

namespace fsb {

// insertion(seq, value) and swap(seq, value) improve seq in place and return
// its flowtime; each must leave seq as it was when it returns value itself
// (both apply moves only on strict improvement). That is what lets every run
// work on seq directly: the run that ends the alternation changed nothing.
// Runs at least twice, once each, and draws only the uniform value choosing
// the first search. value is the flowtime of seq; returns that of seq on
// return.
template <typename InsertionSearch, typename SwapSearch>
flowtime_t alternate_local_searches(random_stream& rng, job_t* seq, flowtime_t value, InsertionSearch insertion,
                                    SwapSearch swap) {
    bool insertion_turn = rng.uniform_draw(0.0, 1.0) < 0.5;
    for (int run = 1;; ++run) {
        const flowtime_t result = insertion_turn ? insertion(seq, value) : swap(seq, value);
        if (!(result < value) && run > 1) return value;
        insertion_turn = !insertion_turn;
        value = result;
    }
}

}  // namespace fsb

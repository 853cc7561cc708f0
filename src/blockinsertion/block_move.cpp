#include "blockinsertion/block_move.hpp"

#include <algorithm>

#include "evaluation/flowtime_evaluation.hpp"
#include "evaluation/trial_evaluation.hpp"

namespace fsb {

flowtime_t block_move(departure_cache& cache, random_stream& rng, double trial_fraction, const job_t* current,
                      position_t block_size, job_t* out) {
    const position_t n = cache.inst().jobs();
    const position_t partial_length = n - block_size;
    // Both draws are below partial_length, not partial_length + 1: the block
    // never holds the last job of the current solution and is never put back
    // behind every other job.
    const position_t start = rng.draw() % partial_length;
    // out holds the partial sequence, and behind it the block, until the
    // best place is known.
    job_t* block = out + partial_length;
    std::copy(current, current + start, out);
    std::copy(current + start + block_size, current + n, out + start);
    std::copy(current + start, current + start + block_size, block);
    build_departure_prefix(cache, out, partial_length);

    const position_t bound = block_trial_bound(partial_length, trial_fraction);
    flowtime_t best_value = NO_VALUE;
    position_t best_place = -1;
    for (position_t t = 0; t <= bound; ++t) {
        // Places are drawn independently; a repeated place never replaces
        // the earlier trial, since only a strictly smaller value does. The
        // trial shares its first q jobs with the partial sequence.
        const position_t q = rng.draw() % partial_length;
        const flowtime_t value = insertion_flowtime(cache, out, partial_length, block, block_size, q, best_value);
        if (value < best_value) {
            best_value = value;
            best_place = q;
        }
    }
    std::rotate(out + best_place, block, out + n);
    return best_value;
}

}  // namespace fsb

#include "blockinsertion/block_move.hpp"

#include <algorithm>

#include "evaluation/flowtime_evaluation.hpp"
#include "evaluation/trial_evaluation.hpp"
#include "harness/replication_result.hpp"
#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"

namespace fsb {

thread_local constinit std::int32_t block_trial_bound = 0;

flowtime_t block_move(std::int32_t block_size, job_t* out) {
    const std::int32_t n = job_count;
    const std::int32_t partial_length = n - block_size;
    // Both draws are below partial_length, not partial_length + 1: the block
    // never holds the last job of the current solution and is never put back
    // behind every other job.
    const std::int32_t start = rand() % partial_length;
    sequence block;
    std::copy(best_sequence + start, best_sequence + start + block_size, block);
    // out holds the partial sequence until the best place is known.
    std::copy(best_sequence, best_sequence + start, out);
    std::copy(best_sequence + start + block_size, best_sequence + n, out + start);
    build_departure_prefix(out, partial_length);

    // Truncated toward zero: equal to 3 * L / 10 for every L up to MAX_JOBS.
    block_trial_bound = static_cast<std::int32_t>(partial_length * 0.3);
    flowtime_t best_value = NO_VALUE;
    std::int32_t best_place = -1;
    for (std::int32_t t = 0; t <= block_trial_bound; ++t) {
        // Places are drawn independently; a repeated place never replaces
        // the earlier trial, since only a strictly smaller value does. The
        // trial shares its first q jobs with the partial sequence.
        const std::int32_t q = rand() % partial_length;
        const flowtime_t value = insertion_flowtime(out, partial_length, block, block_size, q, best_value);
        if (value < best_value) {
            best_value = value;
            best_place = q;
        }
    }
    std::copy_backward(out + best_place, out + partial_length, out + n);
    std::copy(block, block + block_size, out + best_place);
    return best_value;
}

}  // namespace fsb

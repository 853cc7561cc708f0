#include "population/relinking.hpp"

#include <algorithm>

#include "evaluation/flowtime_evaluation.hpp"
#include "evaluation/neighbour_evaluation.hpp"
#include "harness/replication_result.hpp"
#include "instances/current_instance.hpp"
#include "population/random_moves.hpp"

namespace fsb {

flowtime_t relink_toward_best(const job_t* member, job_t* out) {
    const std::int32_t n = job_count;
    sequence walk;
    sequence runner_up;
    std::copy(member, member + n, walk);
    flowtime_t record = NO_VALUE;
    flowtime_t runner_up_value = NO_VALUE;
    prepare_exchanges(member);  // the walk starts as the member

    for (std::int32_t j = 0; j < n; ++j) {
        const job_t target = best_sequence[j];
        if (walk[j] == target) continue;
        // walk[0..j-1] already equals best_sequence[0..j-1], so the target
        // job lies to the right of j.
        std::int32_t p = j + 1;
        while (walk[p] != target) ++p;
        std::swap(walk[j], walk[p]);
        // Each step changes the walk only from position j on.
        const flowtime_t value = reprepare_from(walk, j);
        if (value < record) {
            // The runner-up is the record that held before the last
            // improvement of the record.
            if (record < runner_up_value) {
                runner_up_value = record;
                std::copy(out, out + n, runner_up);
            }
            record = value;
            std::copy(walk, walk + n, out);
        }
    }

    flowtime_t result = record;
    if (record == NO_VALUE) {
        // The member is best_sequence itself: perturb it instead.
        std::copy(member, member + n, out);
        random_insertion_move(out);
        result = total_flowtime(out);
    }
    if (total_flowtime(out) != total_flowtime(best_sequence)) return result;
    // Equal values: the walk met nothing better than best_sequence (or the
    // move above left the value unchanged). Returning a copy of the best would
    // add nothing new, so take the best point met before the walk reached
    // that value, or else a random neighbour.
    if (runner_up_value == NO_VALUE) {
        random_insertion_move(out);
        return total_flowtime(out);
    }
    std::copy(runner_up, runner_up + n, out);
    return runner_up_value;
}

}  // namespace fsb

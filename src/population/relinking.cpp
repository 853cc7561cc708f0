#include "population/relinking.hpp"

#include <algorithm>
#include <utility>

#include "evaluation/flowtime_evaluation.hpp"
#include "evaluation/neighbour_evaluation.hpp"
#include "population/random_moves.hpp"

namespace fsb {

flowtime_t relink_toward_best(departure_cache& cache, random_stream& rng, relinking_workspace& work, const job_t* best,
                              const job_t* member, job_t* out) {
    const position_t n = cache.inst().jobs();
    job_t* walk = work.walk.data();
    job_t* runner_up = work.runner_up.data();
    std::copy(member, member + n, walk);
    flowtime_t record = NO_VALUE;
    flowtime_t runner_up_value = NO_VALUE;
    prepare_exchanges(cache, member);  // the walk starts as the member

    for (position_t j = 0; j < n; ++j) {
        const job_t target = best[j];
        if (walk[j] == target) continue;
        // walk[0..j-1] already equals best[0..j-1], so the target job lies
        // to the right of j.
        position_t p = j + 1;
        while (walk[p] != target) ++p;
        std::swap(walk[j], walk[p]);
        // Each step changes the walk only from position j on.
        const flowtime_t value = reprepare_from(cache, walk, j);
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
        // The member is the best itself: perturb it instead.
        std::copy(member, member + n, out);
        random_insertion_move(rng, out, n);
        result = total_flowtime(cache, out);
    }
    if (total_flowtime(cache, out) != total_flowtime(cache, best)) return result;
    // Equal values: the walk met nothing better than the best (or the move
    // above left the value unchanged). Returning a copy of the best would add
    // nothing new, so take the best point met before the walk reached that
    // value, or else a random neighbour.
    if (runner_up_value == NO_VALUE) {
        random_insertion_move(rng, out, n);
        return total_flowtime(cache, out);
    }
    std::copy(runner_up, runner_up + n, out);
    return runner_up_value;
}

}  // namespace fsb

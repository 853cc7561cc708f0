#include "blockinsertion/block_insertion_search.hpp"

#include <algorithm>
#include <cstdint>

#include "blockinsertion/acceptance_temperature.hpp"
#include "blockinsertion/block_move.hpp"
#include "blockinsertion/reference_sequence.hpp"
#include "blockinsertion/referenced_local_search.hpp"
#include "harness/replication_result.hpp"
#include "harness/run_clock.hpp"
#include "instances/current_instance.hpp"

namespace fsb {

void block_insertion_pass(double temperature) {
    const std::int32_t n = job_count;
    sequence candidate_sequence;
    std::int32_t block_size = 1;
    while (block_size <= MAX_BLOCK_SIZE) {
        flowtime_t candidate_flowtime = block_move(block_size, candidate_sequence);
        candidate_flowtime = referenced_local_search(candidate_sequence, candidate_flowtime);
        if (candidate_flowtime < best_flowtime) {
            std::copy(candidate_sequence, candidate_sequence + n, best_sequence);
            std::copy(candidate_sequence, candidate_sequence + n, reference_sequence);
            best_flowtime = candidate_flowtime;
        } else {
            ++block_size;
            // Drawn whatever the threshold, so every non-improving iteration
            // consumes exactly one number here; the visiting order stays.
            if (accepts_candidate(best_flowtime, candidate_flowtime, temperature)) {
                std::copy(candidate_sequence, candidate_sequence + n, best_sequence);
                best_flowtime = candidate_flowtime;
            }
        }
    }
}

void block_insertion_search() {
    const std::int32_t n = job_count;
    const double temperature = acceptance_temperature(0.2);
    sequence incumbent_sequence;
    std::copy(best_sequence, best_sequence + n, incumbent_sequence);
    flowtime_t incumbent_flowtime = best_flowtime;
    best_found_tick = current_tick();

    std::int64_t passes = 0;
    do {
        block_insertion_pass(temperature);
        ++passes;
        // Only the current solution at the end of a pass is recorded: a better
        // one replaced within the pass by an accepted worse candidate is lost.
        if (best_flowtime < incumbent_flowtime) {
            incumbent_flowtime = best_flowtime;
            best_found_tick = current_tick();
            std::copy(best_sequence, best_sequence + n, incumbent_sequence);
        }
    } while (budget_allows_another_pass(passes));

    if (incumbent_flowtime < best_flowtime) {
        std::copy(incumbent_sequence, incumbent_sequence + n, best_sequence);
        best_flowtime = incumbent_flowtime;
    }
}

}  // namespace fsb

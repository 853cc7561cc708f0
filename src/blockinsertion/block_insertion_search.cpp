#include "blockinsertion/block_insertion_search.hpp"

#include <algorithm>
#include <cstdint>

#include "blockinsertion/block_move.hpp"
#include "blockinsertion/referenced_local_search.hpp"
#include "construction/multi_start_construction.hpp"
#include "search/acceptance_temperature.hpp"

namespace fsb {

void block_insertion_pass(tosken_context& ctx, double temperature) {
    job_t* candidate = ctx.candidate_sequence.data();
    const position_t largest_block = largest_pass_block(ctx.params.largest_block, ctx.inst.jobs());
    position_t block_size = 1;
    while (block_size <= largest_block) {
        // Only the token is tested inside a pass, never the budget: a
        // cancelled replication is dropped, so no decision changes.
        if (ctx.clock.cancelled()) return;
        flowtime_t candidate_flowtime =
            block_move(ctx.cache, ctx.rng, ctx.params.block_trial_fraction, ctx.current.jobs(), block_size, candidate);
        candidate_flowtime = referenced_local_search(ctx.local_search, ctx.rng, candidate, candidate_flowtime);
        if (candidate_flowtime < ctx.current.flowtime()) {
            ctx.current.assign(candidate, candidate_flowtime);
            std::copy(ctx.candidate_sequence.begin(), ctx.candidate_sequence.end(), ctx.reference_sequence.begin());
        } else {
            ++block_size;
            // Drawn whatever the threshold, so every non-improving iteration
            // consumes exactly one number here; the visiting order stays.
            if (accepts_candidate(ctx.rng, ctx.current.flowtime(), candidate_flowtime, temperature))
                ctx.current.assign(candidate, candidate_flowtime);
        }
    }
}

void block_insertion_search(tosken_context& ctx) {
    const double temperature = acceptance_temperature(ctx.inst, ctx.params.temperature_factor);
    ctx.incumbent.assign(ctx.current);
    // A construction the token cut short has no value to report.
    if (ctx.clock.cancelled()) return;
    ctx.clock.record_best(0, ctx.incumbent.flowtime());

    std::int64_t passes = 0;
    do {
        block_insertion_pass(ctx, temperature);
        ++passes;
        // Only the current solution at the end of a pass is recorded: a better
        // one replaced within the pass by an accepted worse candidate is lost.
        if (ctx.current.flowtime() < ctx.incumbent.flowtime()) {
            ctx.incumbent.assign(ctx.current);
            ctx.clock.record_best(passes, ctx.incumbent.flowtime());
        }
    } while (ctx.clock.allows_another_pass(passes));

    if (ctx.incumbent.flowtime() < ctx.current.flowtime()) ctx.current.assign(ctx.incumbent);
}

void tosken_replication(tosken_context& ctx) {
    ctx.current.build([&ctx](job_t* out) {
        return multi_start_construction(ctx.cache, ctx.workspace, ctx.params.greedy_weight, out, &ctx.starts);
    });
    std::copy(ctx.current.sequence().begin(), ctx.current.sequence().end(), ctx.reference_sequence.begin());
    block_insertion_search(ctx);
}

}  // namespace fsb

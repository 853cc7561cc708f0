/*
 * Constructs a start solution, searches from it and turns the final current solution into the
 * result.
 */
#include "blockinsertion/tosken_replication.hpp"

#include <algorithm>
#include <utility>

#include "blockinsertion/block_insertion_search.hpp"
#include "construction/multi_start_construction.hpp"

namespace fsb {

void tosken_replication(tosken_context& ctx) {
    ctx.current.build([&ctx](job_t* out) {
        return multi_start_construction(ctx.cache, ctx.workspace, ctx.params.greedy_weight, out, &ctx.starts);
    });
    // The search needs the reference to equal the start solution before its first pass. Copying
    // into the existing elements keeps the pointer held by local_search valid.
    std::copy(ctx.current.sequence().begin(), ctx.current.sequence().end(), ctx.reference_sequence.begin());
    block_insertion_search(ctx);
}

solve_result solve(const instance& inst, const tosken_parameters& params, const solve_settings& settings) {
    tosken_context ctx(inst, params, settings);
    tosken_replication(ctx);
    return finished_search(std::move(ctx.current), ctx.clock);
}

}  // namespace fsb

#include "population/population.hpp"

#include <algorithm>

#include "construction/key_sort.hpp"
#include "construction/multi_start_construction.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "population/varnel_context.hpp"

namespace fsb {

void init_population(varnel_context& ctx) {
    const position_t n = ctx.inst.jobs();
    population& members = ctx.members;
    members.flowtime(0) =
        multi_start_construction(ctx.cache, ctx.workspace, ctx.params.greedy_weight, members.member(0), &ctx.starts);
    sort_key* keys = ctx.member_keys.data();
    for (position_t k = 1; k < members.size(); ++k) {
        job_t* member = members.member(k);
        // One draw per job, in job order; the key sort turns them into a
        // random permutation.
        for (position_t i = 0; i < n; ++i) {
            keys[i] = static_cast<sort_key>(ctx.rng.draw());
            member[i] = static_cast<job_t>(i);
        }
        if (n - 1 > 0) sort_by_key(keys, member, 0, n - 1);
        members.flowtime(k) = total_flowtime(ctx.cache, member);
    }
    // Strict comparison: the constructed member 0 wins every tie.
    position_t chosen = 0;
    for (position_t k = 1; k < members.size(); ++k)
        if (members.flowtime(k) < members.flowtime(chosen)) chosen = k;
    ctx.best.assign(members.member(chosen), members.flowtime(chosen));
}

}  // namespace fsb

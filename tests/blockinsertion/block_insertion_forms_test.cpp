// The block insertion search in the plain and the fast evaluation forms:
// with the same seed and iteration budget they leave the same current
// solution, reference and random stream behind, and solve runs that same
// replication.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "blockinsertion/block_insertion_search.hpp"
#include "blockinsertion/block_move.hpp"
#include "blockinsertion/referenced_local_search.hpp"
#include "blockinsertion/tosken_context.hpp"
#include "construction/multi_start_construction.hpp"
#include "evaluation/evaluation_form.hpp"
#include "instances/instance.hpp"
#include "search/solve.hpp"
#include "support/form_agreement.hpp"

namespace fsb {
namespace {

using testing_support::expect_same_in_every_form;
using testing_support::run_outcome;
using testing_support::settings_in;

TEST(BlockInsertionForms, BlockInsertionSearchIsTheSame) {
    for (int id : {0, 27, 55}) {
        const instance inst = instance::benchmark(id);
        auto run = [&inst](evaluation_form form) {
            tosken_context ctx(inst, tosken_parameters{}, settings_in(form, 1));
            tosken_replication(ctx);
            return run_outcome{
                ctx.current.sequence(), ctx.current.flowtime(), {ctx.reference_sequence}, ctx.rng.draw()};
        };
        expect_same_in_every_form(run, "instance " + std::to_string(id));
        const solve_result solved = solve(inst, tosken_parameters{}, settings_in(evaluation_form::fast, 1));
        const run_outcome fast = run(evaluation_form::fast);
        EXPECT_EQ(solved.sequence, fast.best) << "instance " << id;
        EXPECT_EQ(solved.flowtime, fast.best_value) << "instance " << id;
    }
}

// On the larger sizes a whole pass of the plain form is long; one block move
// of every size and one local search from a constructed solution stand in.
TEST(BlockInsertionForms, BlockMovesAndReferencedSearchOnLargerSizes) {
    for (int id : {95}) {
        const instance inst = instance::benchmark(id);
        auto step = [&inst](evaluation_form form) {
            tosken_context ctx(inst, tosken_parameters{}, settings_in(form, 1));
            std::vector<job_t> current = sequence_storage(inst);
            flowtime_t value =
                multi_start_construction(ctx.cache, ctx.workspace, ctx.params.greedy_weight, current.data());
            std::copy(current.begin(), current.end(), ctx.reference_sequence.begin());
            for (int block_size = 1; block_size <= 16; block_size += 5) {
                const flowtime_t moved = block_move(ctx.cache, ctx.rng, ctx.params.block_trial_fraction, current.data(),
                                                    block_size, ctx.candidate_sequence.data());
                if (moved < value) {
                    current = ctx.candidate_sequence;
                    value = moved;
                }
            }
            value = referenced_local_search(ctx.local_search, ctx.rng, current.data(), value);
            return run_outcome{current, value, {}, ctx.rng.draw()};
        };
        expect_same_in_every_form(step, "instance " + std::to_string(id));
    }
}

}  // namespace
}  // namespace fsb

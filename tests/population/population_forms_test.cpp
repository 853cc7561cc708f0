// The population search in the plain and the fast evaluation forms: with the
// same seed and iteration budget they leave the same best, members and
// random stream behind, and solve runs that same replication.

#include <gtest/gtest.h>

#include <string>

#include "evaluation/evaluation_form.hpp"
#include "instances/instance.hpp"
#include "population/population_search.hpp"
#include "population/varnel_context.hpp"
#include "search/solve.hpp"
#include "support/form_agreement.hpp"

namespace fsb {
namespace {

using testing_support::expect_same_in_every_form;
using testing_support::run_outcome;
using testing_support::settings_in;

TEST(PopulationForms, PopulationSearchIsTheSame) {
    for (int id : {0, 25, 38, 61}) {
        const instance inst = instance::benchmark(id);
        auto run = [&inst](evaluation_form form) {
            varnel_context ctx(inst, varnel_parameters{}, settings_in(form, 2));
            varnel_replication(ctx);
            run_outcome outcome{ctx.best.sequence(), ctx.best.flowtime(), {}, ctx.rng.draw()};
            for (position_t k = 0; k < ctx.members.size(); ++k)
                outcome.members.emplace_back(ctx.members.member(k), ctx.members.member(k) + inst.jobs());
            return outcome;
        };
        expect_same_in_every_form(run, "instance " + std::to_string(id));
        // solve runs the same replication.
        const solve_result solved = solve(inst, varnel_parameters{}, settings_in(evaluation_form::plain, 2));
        const run_outcome plain = run(evaluation_form::plain);
        EXPECT_EQ(solved.sequence, plain.best) << "instance " << id;
        EXPECT_EQ(solved.flowtime, plain.best_value) << "instance " << id;
    }
}

}  // namespace
}  // namespace fsb

// The constructions in the plain and the fast evaluation forms: the greedy
// on every size and both weights (ties included) and the multi-start
// construction place the same jobs with the same values in every form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "construction/construction_workspace.hpp"
#include "construction/greedy_construction.hpp"
#include "construction/multi_start_construction.hpp"
#include "evaluation/departure_cache.hpp"
#include "evaluation/evaluation_form.hpp"
#include "instances/instance.hpp"
#include "support/form_agreement.hpp"

namespace fsb {
namespace {

using testing_support::expect_same_in_every_form;
using testing_support::FAST_FORMS;
using testing_support::form_name;
using testing_support::run_outcome;

// For each instance, weight and start, the plain form gives the sequence and value that every form
// in FAST_FORMS must repeat. ASSERT ends the test at the first difference, so one mismatch does
// not bury the output under those of later combinations.
TEST(ConstructionForms, GreedyIsTheSameOnEverySize) {
    for (double weight : {0.35, 0.55}) {
        for (int id : {0, 11, 22, 33, 44, 55, 66, 77, 88, 99, 101, 112, 123, 134, 145}) {
            const instance inst = instance::benchmark(id);
            const int n = inst.jobs();
            std::vector<job_t> ordering(static_cast<std::size_t>(n));
            for (int j = 0; j < n; ++j) ordering[j] = static_cast<job_t>(n - 1 - j);
            departure_cache plain_cache(inst, evaluation_form::plain);
            // The one workspace serves the runs of every form and start on this instance, while
            // each fast form gets its own cache. Agreement therefore also requires that a run does
            // not depend on what the run before it left in the workspace.
            construction_workspace workspace(inst);
            for (int start : {0, n / 2, n - 1}) {
                std::vector<job_t> plain_out(ordering.size()), fast_out(ordering.size());
                const flowtime_t plain =
                    greedy_from_first_job(plain_cache, workspace, weight, ordering.data(), plain_out.data(), start);
                for (evaluation_form form : FAST_FORMS) {
                    departure_cache cache(inst, form);
                    ASSERT_EQ(greedy_from_first_job(cache, workspace, weight, ordering.data(), fast_out.data(), start),
                              plain)
                        << id << " " << start << form_name(form);
                    ASSERT_EQ(fast_out, plain_out) << id << " " << start << form_name(form);
                }
            }
        }
    }
}

// Equal scores: the lowest job index is placed in both forms, also when the
// candidates share a lane group.
TEST(ConstructionForms, GreedyTiesGoToTheLowestJob) {
    std::vector<proc_time_t> times(11 * 3);
    // The times 4, 7, 4 repeat for each group of three, so all eleven jobs are identical and every
    // choice after the first job is a tie.
    for (int i = 0; i < 11 * 3; ++i) times[i] = static_cast<proc_time_t>(i % 3 == 1 ? 7 : 4);
    const instance inst("ties", 11, 3, times);
    std::vector<job_t> ordering(11), plain_out(11), fast_out(11);
    for (int j = 0; j < 11; ++j) ordering[j] = static_cast<job_t>(j);
    construction_workspace workspace(inst);
    departure_cache plain_cache(inst, evaluation_form::plain);
    departure_cache fast_cache(inst, evaluation_form::fast);
    const flowtime_t plain = greedy_from_first_job(plain_cache, workspace, 0.55, ordering.data(), plain_out.data(), 6);
    EXPECT_EQ(greedy_from_first_job(fast_cache, workspace, 0.55, ordering.data(), fast_out.data(), 6), plain);
    // Job 6 is fixed as the first; then the lowest remaining job is taken each time, so 7 follows
    // 5. A first job from the middle leaves candidates on both sides of the gap.
    EXPECT_EQ(fast_out, (std::vector<job_t>{6, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10}));
    EXPECT_EQ(fast_out, plain_out);
}

TEST(ConstructionForms, MultiStartConstructionIsTheSame) {
    for (double weight : {0.35, 0.55}) {
        for (int id : {3, 47, 70, 130}) {
            const instance inst = instance::benchmark(id);
            auto construct = [&inst, weight](evaluation_form form) {
                departure_cache cache(inst, form);
                construction_workspace workspace(inst);
                std::vector<job_t> out(static_cast<std::size_t>(inst.jobs()));
                const flowtime_t value = multi_start_construction(cache, workspace, weight, out.data());
                // The construction is given no random stream and no reference sequence, so the
                // last two fields are constant and only the sequence and its value are really
                // compared.
                return run_outcome{out, value, {}, 0};
            };
            // The label identifies the failing combination, for example "instance 3 weight
            // 0.350000", as std::to_string prints six decimals.
            expect_same_in_every_form(construct,
                                      "instance " + std::to_string(id) + " weight " + std::to_string(weight));
        }
    }
}

}  // namespace
}  // namespace fsb

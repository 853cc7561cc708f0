// Both programs' whole replications on instances smaller (or stranger) than
// any benchmark instance: one or two jobs, one machine, fewer jobs than the
// largest block, all times zero, more machines than any benchmark instance.
// Every result must be a permutation whose flowtime is its own, the same in
// every evaluation form and the same on a second run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "blockinsertion/tosken_program.hpp"
#include "evaluation/departure_cache.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "instances/instance.hpp"
#include "population/varnel_program.hpp"
#include "search/solve.hpp"
#include "support/instance_fixtures.hpp"

namespace fsb {
namespace {

using testing_support::EVERY_FORM;

struct instance_size {
    position_t jobs;
    position_t machines;
};

// 16 and 17 jobs: just at and just above tosken's largest block; 4 x 70:
// more machines than the lane filters and the old capacities were built for.
constexpr instance_size SIZES[] = {{1, 1}, {1, 5}, {2, 1}, {2, 3}, {3, 2}, {16, 5}, {17, 5}, {5, 1}, {20, 1}, {4, 70}};

instance small_instance(instance_size size, bool all_zero) {
    if (!all_zero) return testing_support::random_fixture_instance(size.jobs, size.machines, 7);
    return testing_support::fixture_instance(size.jobs, size.machines,
                                             std::vector<int>(static_cast<std::size_t>(size.jobs * size.machines), 0));
}

solve_result run(const instance& inst, bool tosken, std::int32_t iterations, evaluation_form form) {
    solve_settings settings;
    settings.seed = 100;
    settings.budget.iterations = iterations;
    settings.form = form;
    return tosken ? solve(inst, tosken_parameters{}, settings) : solve(inst, varnel_parameters{}, settings);
}

bool is_permutation_of(const std::vector<job_t>& seq, position_t jobs) {
    std::vector<job_t> sorted = seq;
    std::sort(sorted.begin(), sorted.end());
    if (static_cast<position_t>(sorted.size()) != jobs) return false;
    for (position_t j = 0; j < jobs; ++j)
        if (sorted[static_cast<std::size_t>(j)] != j) return false;
    return true;
}

TEST(SmallInstances, BothProgramsGiveValidAgreeingResults) {
    for (const instance_size size : SIZES) {
        for (const bool all_zero : {false, true}) {
            const instance inst = small_instance(size, all_zero);
            departure_cache check(inst, evaluation_form::plain);
            for (const bool tosken : {false, true}) {
                for (std::int32_t iterations = 1; iterations <= 5; ++iterations) {
                    const std::string where = std::string(tosken ? "tosken " : "varnel ") + std::to_string(size.jobs) +
                                              " x " + std::to_string(size.machines) + (all_zero ? " zero" : "") + ", " +
                                              std::to_string(iterations) + " iterations";
                    const solve_result plain = run(inst, tosken, iterations, evaluation_form::plain);
                    ASSERT_TRUE(is_permutation_of(plain.sequence, size.jobs)) << where;
                    ASSERT_EQ(total_flowtime(check, plain.sequence.data()), plain.flowtime) << where;
                    if (all_zero) {
                        EXPECT_EQ(plain.flowtime, 0) << where;
                    }
                    for (const evaluation_form form : EVERY_FORM) {
                        const solve_result other = run(inst, tosken, iterations, form);
                        EXPECT_EQ(other.sequence, plain.sequence) << where << ", form " << static_cast<int>(form);
                        EXPECT_EQ(other.flowtime, plain.flowtime) << where << ", form " << static_cast<int>(form);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace fsb

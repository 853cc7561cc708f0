// Every program's whole replications on instances smaller (or stranger)
// than any benchmark instance: one or two jobs, one machine, fewer jobs than
// tosken's largest block or ig's destruction size, all times zero, more
// machines than any benchmark instance.
// Every result must be a permutation whose flowtime is its own, the same in
// every evaluation form, on any number of threads and on a second run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "evaluation/departure_cache.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "instances/instance.hpp"
#include "search/solve.hpp"
#include "support/instance_fixtures.hpp"
#include "support/program_table_names.hpp"

namespace fsb {
namespace {

using testing_support::EVERY_FORM;
using testing_support::table_program;
using testing_support::table_program_names;

struct instance_size {
    position_t jobs;
    position_t machines;
};

// 16 and 17 jobs: just at and just above tosken's largest block; 3, 4 and 5
// jobs: below, at and above ig's destruction size; 4 x 70: more machines
// than the lane filters and the old capacities were built for.
constexpr instance_size SIZES[] = {{1, 1}, {1, 5}, {2, 1}, {2, 3}, {3, 2}, {16, 5}, {17, 5}, {5, 1}, {20, 1}, {4, 70}};

instance small_instance(instance_size size, bool all_zero) {
    if (!all_zero) return testing_support::random_fixture_instance(size.jobs, size.machines, 7);
    return testing_support::fixture_instance(size.jobs, size.machines,
                                             std::vector<int>(static_cast<std::size_t>(size.jobs * size.machines), 0));
}

solve_result run(const program& entry, const instance& inst, std::int32_t iterations, evaluation_form form,
                 int threads = 1) {
    solve_settings settings;
    settings.seed = 100;
    settings.budget.iterations = iterations;
    settings.form = form;
    settings.threads = threads;
    return entry.search(entry.defaults())(inst, settings);
}

bool is_permutation_of(const std::vector<job_t>& seq, position_t jobs) {
    std::vector<job_t> sorted = seq;
    std::sort(sorted.begin(), sorted.end());
    if (static_cast<position_t>(sorted.size()) != jobs) return false;
    for (position_t j = 0; j < jobs; ++j)
        if (sorted[static_cast<std::size_t>(j)] != j) return false;
    return true;
}

class SmallInstances : public ::testing::TestWithParam<std::string> {};

TEST_P(SmallInstances, ResultsAreValidAndAgreeInEveryForm) {
    const program& entry = table_program(GetParam());
    for (const instance_size size : SIZES) {
        for (const bool all_zero : {false, true}) {
            const instance inst = small_instance(size, all_zero);
            departure_cache check(inst, evaluation_form::plain);
            for (std::int32_t iterations = 1; iterations <= 5; ++iterations) {
                const std::string where = std::to_string(size.jobs) + " x " + std::to_string(size.machines) +
                                          (all_zero ? " zero" : "") + ", " + std::to_string(iterations) + " iterations";
                const solve_result plain = run(entry, inst, iterations, evaluation_form::plain);
                ASSERT_TRUE(is_permutation_of(plain.sequence, size.jobs)) << where;
                ASSERT_EQ(total_flowtime(check, plain.sequence.data()), plain.flowtime) << where;
                if (all_zero) {
                    EXPECT_EQ(plain.flowtime, 0) << where;
                }
                for (const evaluation_form form : EVERY_FORM) {
                    // More threads than jobs leave members without a visit.
                    for (const int threads : {1, 2, 4}) {
                        const solve_result other = run(entry, inst, iterations, form, threads);
                        EXPECT_EQ(other.sequence, plain.sequence)
                            << where << ", form " << static_cast<int>(form) << ", threads " << threads;
                        EXPECT_EQ(other.flowtime, plain.flowtime)
                            << where << ", form " << static_cast<int>(form) << ", threads " << threads;
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, SmallInstances, ::testing::ValuesIn(table_program_names()));

}  // namespace
}  // namespace fsb

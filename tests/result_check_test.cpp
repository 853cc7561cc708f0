#include "harness/result_check.hpp"

#include <gtest/gtest.h>

#include <numeric>

#include "evaluation/flowtime_evaluation.hpp"
#include "harness/replication_result.hpp"
#include "instances/current_instance.hpp"

namespace fsb {
namespace {

TEST(ResultCheck, PassesOnlyAPermutationWithItsOwnValue) {
    load_instance(0);
    ASSERT_EQ(job_count, 20);
    sequence identity;
    std::iota(identity, identity + MAX_JOBS, job_t{0});
    const flowtime_t value = total_flowtime(identity);

    struct check_case {
        const char* name;
        int position;      // -1: the identity unchanged
        job_t entry;       // written at position
        flowtime_t delta;  // added to the identity's value
        bool passes;
    };
    const check_case cases[] = {
        {"valid with its value", -1, 0, 0, true},
        {"valid, stored value 1 too high", -1, 0, 1, false},
        {"valid, stored value 1 too low", -1, 0, -1, false},
        {"job 0 twice, job 5 missing", 5, 0, 0, false},
        {"entry job_count", 19, 20, 0, false},
        {"entry far outside the instance", 3, 60000, 0, false},
    };
    for (const check_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::copy_n(identity, MAX_JOBS, best_sequence);
        if (c.position >= 0) best_sequence[c.position] = c.entry;
        // A duplicate is checked with the value of the very sequence, so only
        // the missing job can fail it.
        best_flowtime = (c.position >= 0 && c.entry < job_count ? total_flowtime(best_sequence) : value) + c.delta;
        const flowtime_t stored = best_flowtime;
        EXPECT_EQ(check_best_solution(), c.passes);
        EXPECT_EQ(best_flowtime, stored);
        EXPECT_EQ(best_sequence[c.position >= 0 ? c.position : 0], c.position >= 0 ? c.entry : 0);
    }
}

TEST(ResultCheck, EntriesPastJobCountAreIgnored) {
    load_instance(0);
    std::iota(best_sequence, best_sequence + 20, job_t{0});
    best_sequence[20] = 3;  // garbage beyond the instance's jobs
    best_flowtime = total_flowtime(best_sequence);
    EXPECT_TRUE(check_best_solution());
}

}  // namespace
}  // namespace fsb

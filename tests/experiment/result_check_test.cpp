/*
 * Checks that a stored best solution is accepted only if its first entries, one for each job, form
 * a permutation and its stored flowtime is the value of that sequence. Cases start from the
 * identity and change one entry or the value.
 */
#include "experiment/result_check.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "instances/instance.hpp"
#include "support/test_replication_searches.hpp"

namespace fsb {
namespace {

using testing_support::flowtime_of;

TEST(ResultCheck, PassesOnlyAPermutationWithItsOwnValue) {
    const instance inst = instance::benchmark(0);
    // The cases below are written for 20 jobs: 19 is the last position, and 20 the first entry
    // that names no job.
    ASSERT_EQ(inst.jobs(), 20);
    std::vector<job_t> identity(20);
    std::iota(identity.begin(), identity.end(), job_t{0});
    const flowtime_t value = flowtime_of(inst, identity);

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
        std::vector<job_t> seq = identity;
        // Entry 0 at position 5 gives 0 1 2 3 4 0 6 and so on. Entries from 20 up have no flowtime
        // to compute, so their cases store the identity's value.
        if (c.position >= 0) seq[c.position] = c.entry;
        // A duplicate is checked with the value of the very sequence, so only
        // the missing job can fail it.
        const flowtime_t stored = (c.position >= 0 && c.entry < inst.jobs() ? flowtime_of(inst, seq) : value) + c.delta;
        EXPECT_EQ(check_best_solution(inst, seq, stored), c.passes);
    }
}

TEST(ResultCheck, EntriesPastJobCountAreIgnoredAndMissingOnesFail) {
    const instance inst = instance::benchmark(0);
    std::vector<job_t> seq(21);
    std::iota(seq.begin(), seq.begin() + 20, job_t{0});
    seq[20] = 3;  // garbage beyond the instance's jobs
    const flowtime_t value = flowtime_of(inst, seq);
    EXPECT_TRUE(check_best_solution(inst, seq, value));
    // Now job 19 is missing as well as the extra entry, while the value is still that of the full
    // sequence.
    seq.resize(19);
    EXPECT_FALSE(check_best_solution(inst, seq, value));
    EXPECT_FALSE(check_best_solution(inst, {}, value));
}

}  // namespace
}  // namespace fsb

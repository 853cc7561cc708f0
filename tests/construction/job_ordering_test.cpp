#include <gtest/gtest.h>

#include <vector>

#include "construction/construction_workspace.hpp"
#include "construction/job_ordering.hpp"
#include "instances/instance.hpp"

#include "support/instance_fixtures.hpp"

namespace fsb {
namespace {

using testing_support::fixture_instance;

std::vector<job_t> ordering_of(const instance& inst, ordering_variant variant) {
    construction_workspace workspace(inst);
    std::vector<job_t> ordering(inst.jobs());
    build_job_ordering(inst, workspace, variant, ordering.data());
    return ordering;
}

TEST(JobOrdering, InstanceZeroKeysOfJobZero) {
    const instance inst = instance::benchmark(0);
    // Times 54, 79, 16, 66, 58: T = 273, S = 551, F = 275.
    EXPECT_EQ(ordering_key(inst, ordering_variant::plain, 0), 65536 - 548);
    EXPECT_EQ(ordering_key(inst, ordering_variant::blended, 0),
              static_cast<sort_key>(static_cast<int>(0.35 * (65536 - 273) - 0.65 * 275)));
    EXPECT_EQ(ordering_key(inst, ordering_variant::blended, 0), 22663);
}

TEST(JobOrdering, InstanceZeroOrderings) {
    const instance inst = instance::benchmark(0);
    EXPECT_EQ(ordering_of(inst, ordering_variant::plain),
              (std::vector<job_t>{2, 16, 8, 14, 12, 7, 10, 13, 15, 11, 18, 5, 0, 1, 6, 19, 9, 3, 4, 17}));
    EXPECT_EQ(ordering_of(inst, ordering_variant::blended),
              (std::vector<job_t>{2, 16, 8, 14, 12, 7, 10, 13, 15, 18, 11, 5, 0, 1, 6, 19, 3, 9, 4, 17}));
}

TEST(JobOrdering, FrontTruncationAndEqualKeys) {
    // Four machines, F = 2 S / 3 truncated: job 0 has T = 5, S = 6, F = 4;
    // job 1 has T = 5, S = 7, F = 4 (not 4.67), so their plain keys tie and
    // the partition decides their order. Job 2 has the smallest index.
    const instance inst = fixture_instance(3, 4, {1, 1, 1, 2, 1, 1, 2, 1, 1, 1, 1, 1});
    EXPECT_EQ(ordering_key(inst, ordering_variant::plain, 0), ordering_key(inst, ordering_variant::plain, 1));
    EXPECT_EQ(ordering_of(inst, ordering_variant::plain), (std::vector<job_t>{2, 0, 1}));
}

TEST(JobOrdering, OneMachineHasNoFrontTerm) {
    // No machine lies ahead of another: the key is the negated total alone
    // (the front's divisor, machines - 1, is 0 there).
    const instance inst = fixture_instance(3, 1, {7, 2, 12});
    EXPECT_EQ(ordering_key(inst, ordering_variant::plain, 0), 65536 - 7);
    EXPECT_EQ(ordering_key(inst, ordering_variant::blended, 0), static_cast<sort_key>(0.35 * (65536 - 7)));
    EXPECT_EQ(ordering_of(inst, ordering_variant::plain), (std::vector<job_t>{1, 0, 2}));
    EXPECT_EQ(ordering_of(inst, ordering_variant::blended), (std::vector<job_t>{1, 0, 2}));
}

TEST(JobOrdering, SingleJobNeedsNoSort) {
    const instance inst = fixture_instance(1, 2, {5, 7});
    EXPECT_EQ(ordering_of(inst, ordering_variant::plain), (std::vector<job_t>{0}));
    EXPECT_EQ(ordering_of(inst, ordering_variant::blended), (std::vector<job_t>{0}));
}

}  // namespace
}  // namespace fsb

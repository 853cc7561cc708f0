#include <gtest/gtest.h>

#include <vector>

#include "construction/job_ordering.hpp"
#include "instances/current_instance.hpp"

namespace fsb {
namespace {

std::vector<job_t> ordering_of(ordering_variant variant) {
    sequence ordering;
    build_job_ordering(variant, ordering);
    return std::vector<job_t>(ordering, ordering + job_count);
}

TEST(JobOrdering, InstanceZeroKeysOfJobZero) {
    load_instance(0);
    // Times 54, 79, 16, 66, 58: T = 273, S = 551, F = 275.
    EXPECT_EQ(ordering_key(ordering_variant::plain, 0), 65536 - 548);
    EXPECT_EQ(ordering_key(ordering_variant::blended, 0),
              static_cast<sort_key>(static_cast<int>(0.35 * (65536 - 273) - 0.65 * 275)));
    EXPECT_EQ(ordering_key(ordering_variant::blended, 0), 22663);
}

TEST(JobOrdering, InstanceZeroOrderings) {
    load_instance(0);
    EXPECT_EQ(ordering_of(ordering_variant::plain),
              (std::vector<job_t>{2, 16, 8, 14, 12, 7, 10, 13, 15, 11, 18, 5, 0, 1, 6, 19, 9, 3, 4, 17}));
    EXPECT_EQ(ordering_of(ordering_variant::blended),
              (std::vector<job_t>{2, 16, 8, 14, 12, 7, 10, 13, 15, 18, 11, 5, 0, 1, 6, 19, 3, 9, 4, 17}));
}

TEST(JobOrdering, FrontTruncationAndEqualKeys) {
    // Four machines, F = 2 S / 3 truncated: job 0 has T = 5, S = 6, F = 4;
    // job 1 has T = 5, S = 7, F = 4 (not 4.67), so their plain keys tie and
    // the partition decides their order. Job 2 has the smallest index.
    job_count = 3;
    machine_count = 4;
    const proc_time_t times[] = {1, 1, 1, 2, 1, 1, 2, 1, 1, 1, 1, 1};
    for (int i = 0; i < 12; ++i) proc_time[i] = times[i];
    EXPECT_EQ(ordering_key(ordering_variant::plain, 0), ordering_key(ordering_variant::plain, 1));
    EXPECT_EQ(ordering_of(ordering_variant::plain), (std::vector<job_t>{2, 0, 1}));
}

TEST(JobOrdering, SingleJobNeedsNoSort) {
    job_count = 1;
    machine_count = 2;
    proc_time[0] = 5;
    proc_time[1] = 7;
    EXPECT_EQ(ordering_of(ordering_variant::plain), (std::vector<job_t>{0}));
    EXPECT_EQ(ordering_of(ordering_variant::blended), (std::vector<job_t>{0}));
}

}  // namespace
}  // namespace fsb

/*
 * Checks that sort_by_key puts a range of keys into non-increasing order and moves the jobs along
 * with them. Short arrays pin the exact order left among equal keys, because job orderings inherit
 * it; long pseudo-random ones check only the order and the pairing. Both bounds of the range are
 * inclusive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "construction/key_sort.hpp"

namespace fsb {
namespace {

// Jobs start as 0, 1, 2, ..., so jobs_after names the old position of each key: keys 1, 3, 3, 2, 3
// end with jobs 2, 1, 4, 3, 0, and job 0 at the end carries key 1.
struct sort_case {
    std::vector<sort_key> keys_before;
    std::vector<sort_key> keys_after;
    std::vector<job_t> jobs_after;
};

// The order left among equal keys is part of the contract; these results
// follow the partition move by move.
TEST(KeySort, WholeArrayCases) {
    const std::vector<sort_case> cases = {
        {{5, 5, 5}, {5, 5, 5}, {1, 0, 2}},
        {{5, 5, 5, 5}, {5, 5, 5, 5}, {1, 2, 0, 3}},
        {{1, 3, 3, 2, 3}, {3, 3, 3, 2, 1}, {2, 1, 4, 3, 0}},
        {{7, 7, 9, 7}, {9, 7, 7, 7}, {2, 0, 1, 3}},
        {{2, 1, 2, 1, 2, 1}, {2, 2, 2, 1, 1, 1}, {2, 0, 4, 1, 3, 5}},
        // Unsigned comparison: 65535 is the largest key, 0 the smallest.
        {{0, 65535, 300, 1}, {65535, 300, 1, 0}, {1, 2, 3, 0}},
    };
    for (const sort_case& c : cases) {
        std::vector<sort_key> keys = c.keys_before;
        std::vector<job_t> jobs(keys.size());
        std::iota(jobs.begin(), jobs.end(), 0);
        sort_by_key(keys.data(), jobs.data(), 0, static_cast<std::int32_t>(keys.size()) - 1);
        EXPECT_EQ(keys, c.keys_after);
        EXPECT_EQ(jobs, c.jobs_after);
    }
}

// A last index below the first, as in 2 to 0, counts as an empty range.
TEST(KeySort, EmptyOrSingleRangeIsUntouched) {
    std::vector<sort_key> keys = {1, 2, 3};
    std::vector<job_t> jobs = {0, 1, 2};
    sort_by_key(keys.data(), jobs.data(), 1, 1);
    sort_by_key(keys.data(), jobs.data(), 2, 0);
    EXPECT_EQ(keys, (std::vector<sort_key>{1, 2, 3}));
    EXPECT_EQ(jobs, (std::vector<job_t>{0, 1, 2}));
}

// Sorting the whole array would move key 1 behind 4, 3 and 2; here it must stay in front.
TEST(KeySort, SubrangeLeavesTheRestAlone) {
    std::vector<sort_key> keys = {1, 2, 3, 4, 0};
    std::vector<job_t> jobs = {0, 1, 2, 3, 4};
    sort_by_key(keys.data(), jobs.data(), 1, 3);
    EXPECT_EQ(keys, (std::vector<sort_key>{1, 4, 3, 2, 0}));
    EXPECT_EQ(jobs, (std::vector<job_t>{0, 3, 2, 1, 4}));
}

// Every key stays paired with its job and the result is non-increasing,
// whatever the duplicates, up to the job counts of the largest benchmarks.
TEST(KeySort, LongRandomRangesStayPairedAndOrdered) {
    std::uint32_t state = 12345;
    for (int n : {2, 17, 100, 500, 800}) {
        // A spread of 3 forces long runs of equal keys, while 65536 covers every key from 0 to
        // 65535.
        for (int spread : {3, 65536}) {
            std::vector<sort_key> keys(n);
            for (sort_key& k : keys) {
                state = state * 1103515245u + 12345u;
                k = static_cast<sort_key>((state >> 8) % static_cast<std::uint32_t>(spread));
            }
            const std::vector<sort_key> original = keys;
            std::vector<job_t> jobs(n);
            std::iota(jobs.begin(), jobs.end(), 0);
            sort_by_key(keys.data(), jobs.data(), 0, n - 1);
            std::vector<bool> seen(n, false);
            for (int i = 0; i < n; ++i) {
                // A job's number is its old position, so this finds a key parted from its job.
                // With equal keys a job copied twice could still pass, which the count of seen
                // jobs rules out.
                EXPECT_EQ(keys[i], original[jobs[i]]);
                seen[jobs[i]] = true;
                if (i > 0) {
                    EXPECT_GE(keys[i - 1], keys[i]);
                }
            }
            EXPECT_EQ(std::count(seen.begin(), seen.end(), true), n);
        }
    }
}

}  // namespace
}  // namespace fsb

// The thread team and the visits it evaluates ahead: every member runs each
// task once, the first improving visit is found whatever the number of
// threads and whichever member meets it, and the CPU clock pays for the
// helpers' work.

#include "search/speculative_visits.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "evaluation/evaluation_form.hpp"
#include "evaluation/thread_team.hpp"
#include "search/search_clock.hpp"
#include "support/instance_fixtures.hpp"

namespace fsb {
namespace {

TEST(ThreadTeam, EveryMemberRunsEachTaskOnce) {
    for (const int threads : {1, 2, 5}) {
        thread_team team(threads);
        ASSERT_EQ(team.size(), threads);
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(threads));
        // Many short tasks in a row: each must see every member exactly once
        // before the next starts.
        for (int task = 1; task <= 2000; ++task) {
            auto count = [&runs](int member) { runs[static_cast<std::size_t>(member)].fetch_add(1); };
            team.run(count);
            for (int m = 0; m < threads; ++m) ASSERT_EQ(runs[static_cast<std::size_t>(m)].load(), task) << threads;
        }
        if (threads == 1) {
            EXPECT_EQ(team.helper_cpu_microseconds(), 0u);
        }
    }
}

// Visits succeed at the indices of a case; each records the member that ran
// it, so that the test sees the work was shared.
struct round_case {
    position_t count;
    std::set<position_t> successes;
    position_t first;  // count when none succeeds
};

TEST(SpeculativeVisits, TheFirstImprovingVisitWinsOnAnyTeam) {
    const instance inst = testing_support::random_fixture_instance(8, 3, 1);
    const round_case cases[] = {
        {100, {}, 100},      {100, {0}, 0}, {100, {99}, 99}, {100, {37, 38, 60}, 37},
        {100, {60, 37}, 37}, {1, {0}, 0},   {1, {}, 1},      {3, {1, 2}, 1},
    };
    EXPECT_FALSE(speculative_visits(inst, evaluation_form::fast, 1).active());
    for (const int threads : {2, 4, 7}) {
        speculative_visits ahead(inst, evaluation_form::fast, threads);
        ASSERT_TRUE(ahead.active());
        for (const round_case& c : cases) {
            std::vector<std::atomic<int>> evaluated(static_cast<std::size_t>(c.count));
            auto visit = [&c, &evaluated](visit_member&, position_t k) {
                evaluated[static_cast<std::size_t>(k)].fetch_add(1);
                return c.successes.count(k) != 0 ? scan_choice{1000 - k, k + 1} : scan_choice{NO_VALUE, -1};
            };
            const first_improvement first = ahead.first_success(c.count, visit, [] { return false; });
            const std::string where = std::to_string(threads) + " threads, first " + std::to_string(c.first);
            EXPECT_EQ(first.index, c.first) << where;
            if (c.first < c.count) {
                EXPECT_EQ(first.found.position, c.first + 1) << where;
                EXPECT_EQ(first.found.flowtime, 1000 - c.first) << where;
            } else {
                EXPECT_LT(first.found.position, 0) << where;
            }
            // Every visit up to the first success is evaluated exactly once.
            for (position_t k = 0; k <= std::min(c.first, c.count - 1); ++k)
                EXPECT_EQ(evaluated[static_cast<std::size_t>(k)].load(), 1) << where << ", visit " << k;
        }
    }
}

TEST(SpeculativeVisits, CancellationStopsTheClaims) {
    const instance inst = testing_support::random_fixture_instance(8, 3, 1);
    speculative_visits ahead(inst, evaluation_form::fast, 3);
    std::atomic<int> evaluated{0};
    std::atomic<bool> cancel{false};
    auto visit = [&](visit_member&, position_t k) {
        evaluated.fetch_add(1);
        if (k == 10) cancel.store(true);
        return scan_choice{NO_VALUE, -1};
    };
    ahead.first_success(1000000, visit, [&cancel] { return cancel.load(); });
    // Only the claims in flight when the token turned follow it, far from
    // the round's end.
    EXPECT_LT(evaluated.load(), 1000);
}

TEST(SpeculativeVisits, AMoveForgetsWhatTheMembersKnew) {
    const instance inst = testing_support::random_fixture_instance(8, 3, 1);
    speculative_visits ahead(inst, evaluation_form::fast, 2);
    for (int m = 0; m < ahead.members(); ++m) {
        ahead.member(m).kept = 8;
        ahead.member(m).known_exchanges[3] = 1;
    }
    ahead.note_move(5, 2);
    for (int m = 0; m < ahead.members(); ++m) {
        EXPECT_EQ(ahead.member(m).kept, 2);
        EXPECT_EQ(ahead.member(m).known_exchanges[3], 0);
    }
    ahead.begin_search();
    EXPECT_EQ(ahead.member(1).kept, 0);
}

TEST(SearchClock, TheCpuClockCountsTheHelpersWork) {
    // Each of three helpers works until its own CPU clock has advanced
    // 30 ms while the caller returns at once (and waits): the clock of the
    // replication reads at least the helpers' 90 ms.
    thread_team team(4);
    ASSERT_EQ(team.size(), 4);
    search_clock clock(thread_cpu_milliseconds, search_budget{}, nullptr, {}, &team);
    auto work = [](int member) {
        if (member == 0) return;
        const std::uint64_t start = thread_cpu_microseconds();
        while (thread_cpu_microseconds() - start < 30000u) {
        }
    };
    team.run(work);
    EXPECT_GE(clock.now() - clock.start_tick(), 90.0);
    EXPECT_GE(team.helper_cpu_microseconds(), 90000u);
}

}  // namespace
}  // namespace fsb

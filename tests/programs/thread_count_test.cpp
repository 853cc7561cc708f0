// Every program on several threads: with an iteration budget the local
// searches' and the multi-start construction's threads change no decision,
// so the result and every improvement of the trace are those of one thread,
// in every evaluation form; a token set while the threads work ends the
// search.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "evaluation/evaluation_form.hpp"
#include "instances/instance.hpp"
#include "search/solve.hpp"
#include "support/program_table_names.hpp"

namespace fsb {
namespace {

using testing_support::table_program;
using testing_support::table_program_names;

struct traced_solve {
    solve_result result;
    std::vector<std::pair<std::int64_t, flowtime_t>> trace;  // step and flowtime of each improvement
};

traced_solve solve_on(const program& entry, const instance& inst, evaluation_form form, int threads,
                      std::int32_t iterations) {
    traced_solve out;
    solve_settings settings;
    settings.budget.iterations = iterations;
    settings.form = form;
    settings.threads = threads;
    settings.on_improvement = [&out](const improvement& found) { out.trace.emplace_back(found.step, found.flowtime); };
    out.result = entry.search(entry.defaults())(inst, settings);
    return out;
}

class ThreadCounts : public ::testing::TestWithParam<std::string> {};

TEST_P(ThreadCounts, TheResultAndTraceAreThoseOfOneThread) {
    const program& entry = table_program(GetParam());
    struct run_case {
        int instance_id;
        std::int32_t iterations;
        std::vector<evaluation_form> forms;
    };
    // 20 x 5, 50 x 10 in every form; 100 x 20 and 200 x 20, where most
    // visits of a round run ahead, in the fast forms.
    const run_case cases[] = {
        {0, 3, {evaluation_form::plain, evaluation_form::fast, evaluation_form::fast_scalar}},
        {35, 2, {evaluation_form::plain, evaluation_form::fast, evaluation_form::fast_scalar}},
        {80, 2, {evaluation_form::fast, evaluation_form::fast_scalar}},
        {100, 1, {evaluation_form::fast}},
    };
    for (const run_case& c : cases) {
        const instance inst = instance::benchmark(c.instance_id);
        for (const evaluation_form form : c.forms) {
            const traced_solve one = solve_on(entry, inst, form, 1, c.iterations);
            for (const int threads : {2, 3, 4}) {
                const std::string where = "instance " + std::to_string(c.instance_id) + ", form " +
                                          std::to_string(static_cast<int>(form)) + ", threads " +
                                          std::to_string(threads);
                const traced_solve more = solve_on(entry, inst, form, threads, c.iterations);
                EXPECT_EQ(more.result.sequence, one.result.sequence) << where;
                EXPECT_EQ(more.result.flowtime, one.result.flowtime) << where;
                EXPECT_EQ(more.trace, one.trace) << where;
            }
        }
    }
}

TEST_P(ThreadCounts, ATokenEndsTheSearchWhereverItIs) {
    const program& entry = table_program(GetParam());
    // Set before the start, the token ends the construction, whose starts
    // run side by side, and nothing is reported; set at the start of the
    // search (after the construction), the local searches that follow see it
    // between their rounds.
    for (const bool before_start : {true, false}) {
        std::atomic<bool> stop{before_start};
        int reported = 0;
        solve_settings settings;
        settings.budget = {1000000, 0.0};
        settings.threads = 4;
        settings.cancel = &stop;
        settings.on_improvement = [&stop, &reported](const improvement&) {
            ++reported;
            stop.store(true);
        };
        const solve_result result = entry.search(entry.defaults())(instance::benchmark(80), settings);
        EXPECT_TRUE(result.cancelled) << before_start;
        EXPECT_EQ(reported, before_start ? 0 : 1) << before_start;
        EXPECT_EQ(result.sequence.size(), 100u) << before_start;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ThreadCounts, ::testing::ValuesIn(table_program_names()));

}  // namespace
}  // namespace fsb

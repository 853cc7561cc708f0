#pragma once
// The spine of the system: one call solves one instance with one program's
// search. Each program declares its own overload,
//   solve_result solve(const instance&, const varnel_parameters&, const solve_settings&)
//   solve_result solve(const instance&, const tosken_parameters&, const solve_settings&)
//   solve_result solve(const instance&, const ig_parameters&, const solve_settings&)
// (population/varnel_program.hpp, blockinsertion/tosken_program.hpp,
// iteratedgreedy/ig_program.hpp).
// The experiment driver, the tests, the benchmarks and the Python binding
// all go through it.

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "evaluation/evaluation_form.hpp"
#include "search/search_clock.hpp"
#include "search/solution.hpp"
#include "types.hpp"

namespace fsb {

struct solve_settings {
    std::uint32_t seed = 100;
    search_budget budget;
    tick_source clock = steady_milliseconds;
    evaluation_form form = evaluation_form::fast;
    const std::atomic<bool>* cancel = nullptr;  // null: never cancelled
    improvement_observer on_improvement;        // empty: nobody is told
    // Threads of the replication's local searches, the caller's included:
    // the visits they evaluate ahead are committed in visit order, so every
    // decision is the one of a single thread.
    int threads = 1;
    // Set when the helper threads could not be started, so that the search
    // ran on one thread (null: nobody is told).
    std::atomic<bool>* short_of_threads = nullptr;
};

struct solve_result {
    std::vector<job_t> sequence;  // the best sequence found, jobs() entries
    flowtime_t flowtime = NO_VALUE;
    double time_to_best_ms = 0.0;  // from the start to the last record_best
    double total_time_ms = 0.0;    // from the start to the end of the search
    bool cancelled = false;        // the cancellation token ended the search
    // The passes (tosken) or iterations (varnel, ig) completed: with an
    // iteration budget, that budget unless cancelled.
    std::int64_t steps = 0;
};

// The result of a search that has just ended with best, timed by its clock.
inline solve_result finished_search(solution&& best, const search_clock& clock) {
    const flowtime_t flowtime = best.flowtime();
    return {std::move(best).release(),        flowtime,          clock.best_found_tick() - clock.start_tick(),
            clock.now() - clock.start_tick(), clock.cancelled(), clock.steps_done()};
}

}  // namespace fsb

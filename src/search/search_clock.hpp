#pragma once
// The clock of one replication: its start, its budget, the moment its
// reported best was last improved, the run's cancellation token and the
// observer told of every improvement. The searches test the budget only at
// the end of a pass (or iteration), so a budget can be overrun by one pass.

#include <atomic>
#include <cstdint>
#include <functional>

#include "evaluation/thread_team.hpp"
#include "types.hpp"

namespace fsb {

// A millisecond tick source: a monotonic clock truncated to whole
// milliseconds. Tests substitute their own to make times exact.
using tick_source = std::function<std::uint64_t()>;
std::uint64_t steady_milliseconds();
// The CPU time of the calling thread in whole milliseconds: a search runs
// in the thread that calls solve, so its clock measures only its own work
// (and that of its thread team's helpers, which search_clock adds).
std::uint64_t thread_cpu_milliseconds();
// The same two clocks in whole microseconds: the moments of improvements
// told to an observer, finer than the ticks the budget is measured in.
std::uint64_t steady_microseconds();
std::uint64_t thread_cpu_microseconds();

// An iteration budget (iterations > 0: exactly that many passes or
// iterations, the clock is never tested) or a time budget in milliseconds.
struct search_budget {
    std::int32_t iterations = 0;
    double time_limit_ms = 0.0;
};

// What an observer is told when the reported best improves (and once when
// the search starts, after its construction).
struct improvement {
    double elapsed_ms;  // since the replication's start, on its clock
    std::int64_t step;  // passes or iterations done
    flowtime_t flowtime;
    // The same moment in microseconds, on the microsecond form of the clock
    // (elapsed_ms x 1000 for a substituted tick source, which has none).
    std::int64_t elapsed_us = 0;
};
using improvement_observer = std::function<void(const improvement&)>;

class search_clock {
public:
    // Reads the start tick. cancel may be null; when it is set, the next
    // budget test ends the search. On the thread CPU clock, the CPU time of
    // team's helpers (when given) counts too, so that work done ahead on
    // them is paid for from the budget.
    search_clock(tick_source source, search_budget budget, const std::atomic<bool>* cancel = nullptr,
                 improvement_observer observer = {}, const thread_team* team = nullptr);

    // The current tick count, converted exactly to double.
    double now() const;
    double start_tick() const { return start_tick_; }
    double best_found_tick() const { return best_found_tick_; }
    const search_budget& budget() const { return budget_; }

    // The end-of-pass test: true when another pass may start after
    // completed_passes have run. Reads the clock once without an iteration
    // budget; false once the run is cancelled. Keeps completed_passes as
    // the steps done: the searches count their steps only here.
    bool allows_another_pass(std::int64_t completed_passes);
    // The passes or iterations completed, as the last end-of-pass test was
    // told (0 before any): with an iteration budget, that budget unless
    // the run was cancelled.
    std::int64_t steps_done() const { return steps_done_; }
    bool cancelled() const;

    // Stamps the reported best as found now and tells the observer.
    void record_best(std::int64_t step, flowtime_t flowtime);

private:
    // The source's microsecond form, the helpers' CPU time added.
    std::uint64_t fine_now() const;

    tick_source source_;
    std::uint64_t (*fine_source_)();  // the source's microsecond form, or null
    search_budget budget_;
    const std::atomic<bool>* cancel_;
    improvement_observer observer_;
    const thread_team* helpers_;  // null unless their CPU time counts
    double start_tick_;
    double best_found_tick_;
    std::uint64_t start_fine_tick_ = 0;
    std::int64_t steps_done_ = 0;
};

}  // namespace fsb

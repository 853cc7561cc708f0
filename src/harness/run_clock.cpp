/*
 * Holds each thread's replication times and decides whether a search may start another pass, by
 * counting passes under an iteration budget and by elapsed ticks otherwise.
 */
#include "harness/run_clock.hpp"

#include <atomic>
#include <chrono>

namespace fsb {

thread_local constinit double run_start_tick = 0.0;
thread_local constinit double time_limit_ms = 0.0;
thread_local constinit double best_found_tick = 0.0;

std::int32_t iteration_budget = 0;

namespace {
std::atomic<tick_source> active_source{&steady_milliseconds};
}

std::uint64_t steady_milliseconds() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void set_tick_source(tick_source source) {
    active_source.store(source != nullptr ? source : &steady_milliseconds);
}

double current_tick() { return static_cast<double>(active_source.load(std::memory_order_relaxed)()); }

bool budget_allows_another_pass(std::int64_t completed_passes) {
    if (iteration_budget > 0) return completed_passes < iteration_budget;
    // The comparison is strict: with a start of 1000 and a limit of 500, tick 1499 allows a pass
    // and 1500 does not.
    return time_limit_ms > current_tick() - run_start_tick;
}

}  // namespace fsb

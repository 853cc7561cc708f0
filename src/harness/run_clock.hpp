#pragma once
// The run clock of a replication, in milliseconds held as doubles, and the
// budget test of the searches. Each worker thread has its own clock values;
// the tick source and the iteration budget are process-wide.

#include <cstdint>

namespace fsb {

extern thread_local constinit double run_start_tick;   // written by run_group
extern thread_local constinit double time_limit_ms;    // written by run_group
extern thread_local constinit double best_found_tick;  // written by the searches

// The millisecond tick source: a monotonic clock truncated to whole
// milliseconds. Tests substitute their own to make times exact.
using tick_source = std::uint64_t (*)();
std::uint64_t steady_milliseconds();
void set_tick_source(tick_source source);  // nullptr restores the steady clock

// The current tick count, converted exactly to double.
double current_tick();

// A deterministic budget: when positive, every search runs exactly this many
// passes (or iterations) instead of testing the clock. 0 means "use the clock".
// Set once before the experiment starts, read by the searches.
extern std::int32_t iteration_budget;

// The end-of-pass test of the searches: true when another pass (iteration)
// may start after completed_passes have run. Reads the clock once when no
// iteration budget is set.
bool budget_allows_another_pass(std::int64_t completed_passes);

}  // namespace fsb

#include "search/search_clock.hpp"

#include <time.h>

#include <chrono>
#include <utility>

namespace fsb {

std::uint64_t steady_microseconds() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

std::uint64_t thread_cpu_microseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

// Whole milliseconds of the same clocks: truncating whole microseconds
// truncates the time itself.
std::uint64_t steady_milliseconds() { return steady_microseconds() / 1000u; }

std::uint64_t thread_cpu_milliseconds() { return thread_cpu_microseconds() / 1000u; }

namespace {

// The microsecond form of one of the two clocks; none for any other source.
std::uint64_t (*fine_form_of(const tick_source& source))() {
    using tick_function = std::uint64_t (*)();
    const tick_function* function = source.target<tick_function>();
    if (function == nullptr) return nullptr;
    if (*function == steady_milliseconds) return steady_microseconds;
    if (*function == thread_cpu_milliseconds) return thread_cpu_microseconds;
    return nullptr;
}

}  // namespace

// An empty tick source stands for the steady clock, so that callers that
// leave it unset still get a running clock instead of a throw.
search_clock::search_clock(tick_source source, search_budget budget, const std::atomic<bool>* cancel,
                           improvement_observer observer, const thread_team* team)
    : source_(source ? std::move(source) : tick_source(steady_milliseconds)),
      fine_source_(fine_form_of(source_)),
      budget_(budget),
      cancel_(cancel),
      observer_(std::move(observer)),
      helpers_(fine_source_ == thread_cpu_microseconds && team != nullptr && team->size() > 1 ? team : nullptr),
      start_tick_(now()),
      best_found_tick_(start_tick_) {
    // Read only when someone is told of improvements.
    if (observer_ && fine_source_ != nullptr) start_fine_tick_ = fine_now();
}

std::uint64_t search_clock::fine_now() const {
    return helpers_ == nullptr ? fine_source_() : fine_source_() + helpers_->helper_cpu_microseconds();
}

// With helpers, whole milliseconds of the summed microseconds, as the
// thread CPU clock truncates its own.
double search_clock::now() const { return static_cast<double>(helpers_ == nullptr ? source_() : fine_now() / 1000u); }

bool search_clock::cancelled() const { return cancel_ != nullptr && cancel_->load(std::memory_order_relaxed); }

bool search_clock::allows_another_pass(std::int64_t completed_passes) {
    steps_done_ = completed_passes;
    if (cancelled()) return false;
    if (budget_.iterations > 0) return completed_passes < budget_.iterations;
    return budget_.time_limit_ms > now() - start_tick_;
}

void search_clock::record_best(std::int64_t step, flowtime_t flowtime) {
    best_found_tick_ = now();
    if (!observer_) return;
    const double elapsed_ms = best_found_tick_ - start_tick_;
    const std::int64_t elapsed_us = fine_source_ != nullptr ? static_cast<std::int64_t>(fine_now() - start_fine_tick_)
                                                            : static_cast<std::int64_t>(elapsed_ms * 1000.0);
    observer_(improvement{elapsed_ms, step, flowtime, elapsed_us});
}

}  // namespace fsb

#include "search/search_clock.hpp"

#include <time.h>

#include <chrono>
#include <utility>

namespace fsb {

std::uint64_t steady_milliseconds() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::uint64_t thread_cpu_milliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

// An empty tick source stands for the steady clock, so that callers that
// leave it unset still get a running clock instead of a throw.
search_clock::search_clock(tick_source source, search_budget budget, const std::atomic<bool>* cancel,
                           improvement_observer observer)
    : source_(source ? std::move(source) : tick_source(steady_milliseconds)),
      budget_(budget),
      cancel_(cancel),
      observer_(std::move(observer)),
      start_tick_(now()),
      best_found_tick_(start_tick_) {}

double search_clock::now() const { return static_cast<double>(source_()); }

bool search_clock::cancelled() const { return cancel_ != nullptr && cancel_->load(std::memory_order_relaxed); }

bool search_clock::allows_another_pass(std::int64_t completed_passes) const {
    if (cancelled()) return false;
    if (budget_.iterations > 0) return completed_passes < budget_.iterations;
    return budget_.time_limit_ms > now() - start_tick_;
}

void search_clock::record_best(std::int64_t step, flowtime_t flowtime) {
    best_found_tick_ = now();
    if (observer_) observer_(improvement{best_found_tick_ - start_tick_, step, flowtime});
}

}  // namespace fsb

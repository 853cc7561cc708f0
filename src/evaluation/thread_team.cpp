#include "evaluation/thread_team.hpp"

#include <pthread.h>

#include <chrono>
#include <system_error>

namespace fsb {

namespace {

// How long a helper spins for the next task before it sleeps: long enough
// to cover the caller's commit between two tasks of one local search, short
// against the work outside the local searches.
constexpr auto SPIN_TIME = std::chrono::microseconds(50);

void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

thread_team::thread_team(int threads) {
    if (threads <= 1) return;
    helpers_.reserve(static_cast<std::size_t>(threads - 1));
    helper_clocks_.reserve(static_cast<std::size_t>(threads - 1));
    try {
        for (int member = 1; member < threads; ++member) {
            helpers_.emplace_back([this, member] { serve(member); });
            clockid_t id{};
            if (pthread_getcpuclockid(helpers_.back().native_handle(), &id) != 0) throw std::system_error();
            helper_clocks_.push_back(id);
        }
    } catch (const std::system_error&) {
        // Whatever stopped the start, the run goes on with the caller alone.
        short_ = true;
        stop();
        helpers_.clear();
        helper_clocks_.clear();
        stopping_ = false;
    }
}

thread_team::~thread_team() { stop(); }

void thread_team::stop() {
    if (helpers_.empty()) return;
    {
        const std::lock_guard<std::mutex> lock(sleep_mutex_);
        stopping_ = true;
        generation_.fetch_add(1, std::memory_order_seq_cst);
    }
    wake_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
}

std::uint64_t thread_team::helper_cpu_microseconds() const {
    std::uint64_t total = 0;
    for (const clockid_t id : helper_clocks_) {
        timespec used{};
        if (::clock_gettime(id, &used) == 0)
            total +=
                static_cast<std::uint64_t>(used.tv_sec) * 1000000u + static_cast<std::uint64_t>(used.tv_nsec) / 1000u;
    }
    return total;
}

void thread_team::run_erased(erased_task call, void* task) {
    if (helpers_.empty()) {
        call(task, 0);
        return;
    }
    call_ = call;
    task_ = task;
    unfinished_.store(static_cast<int>(helpers_.size()), std::memory_order_relaxed);
    // seq_cst on both sides: either a helper about to sleep sees the new
    // generation, or this sees it among the sleepers and wakes it.
    generation_.fetch_add(1, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) {
        { const std::lock_guard<std::mutex> lock(sleep_mutex_); }
        wake_.notify_all();
    }
    call(task, 0);
    while (unfinished_.load(std::memory_order_acquire) > 0) relax();
}

std::uint32_t thread_team::await_generation(std::uint32_t seen) {
    const auto spin_end = std::chrono::steady_clock::now() + SPIN_TIME;
    for (int spins = 0;; ++spins) {
        const std::uint32_t now = generation_.load(std::memory_order_acquire);
        if (now != seen) return now;
        relax();
        if (spins % 64 == 63 && std::chrono::steady_clock::now() > spin_end) break;
    }
    std::unique_lock<std::mutex> lock(sleep_mutex_);
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    std::uint32_t now = generation_.load(std::memory_order_seq_cst);
    while (now == seen) {
        wake_.wait(lock);
        now = generation_.load(std::memory_order_seq_cst);
    }
    sleepers_.fetch_sub(1, std::memory_order_relaxed);
    return now;
}

void thread_team::serve(int member) {
    std::uint32_t seen = 0;
    for (;;) {
        seen = await_generation(seen);
        if (stopping_) return;
        call_(task_, member);
        unfinished_.fetch_sub(1, std::memory_order_release);
    }
}

}  // namespace fsb

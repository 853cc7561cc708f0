#pragma once
// A thread that runs without the GIL (a search, an experiment) for a Python
// thread that waits for it, and what it hands to that thread: the items it
// posts, and its end.

#include <pybind11/pybind11.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "bindings.hpp"

namespace fsb::python {

template <typename container>
class worker_mailbox {
public:
    using item = typename container::value_type;

    // From the worker; thread-safe.
    void post(item posted) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            items_.push_back(std::move(posted));
        }
        changed_.notify_one();
    }
    void finish() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        changed_.notify_one();
    }

    // From the waiting thread, which holds the GIL: waits without it until
    // an item or the end comes, or WAKE_INTERVAL passes, and moves the items
    // posted to the end of taken. Returns whether the worker has finished.
    bool wait(container& taken) {
        pybind11::gil_scoped_release unlocked;
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, WAKE_INTERVAL, [this] { return finished_ || !items_.empty(); });
        take(taken);
        return finished_;
    }
    // Moves the items posted to the end of taken, without waiting: those of
    // a worker that has been joined.
    void take(container& taken) {
        for (item& posted : items_) taken.push_back(std::move(posted));
        items_.clear();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    container items_;
    bool finished_ = false;
};

// Owns the worker thread: however the wait ends (a signal, an exception of
// a callback), the work is cancelled and joined before its storage on the
// caller's stack goes away.
class worker_thread {
public:
    template <typename work>
    worker_thread(std::atomic<bool>& cancel, work&& body) : cancel_(cancel), thread_(std::forward<work>(body)) {}
    worker_thread(const worker_thread&) = delete;
    worker_thread& operator=(const worker_thread&) = delete;
    ~worker_thread() { cancel_and_join(); }
    // Waits for the end of the work, without the GIL.
    void join() {
        if (!thread_.joinable()) return;
        pybind11::gil_scoped_release unlocked;
        thread_.join();
    }
    void cancel_and_join() {
        if (!thread_.joinable()) return;
        cancel_.store(true);
        join();
    }

private:
    std::atomic<bool>& cancel_;
    std::thread thread_;
};

}  // namespace fsb::python

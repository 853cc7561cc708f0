#include "experiment/interruption_watch.hpp"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace fsb {

namespace {

void restore(const sigset_t& mask, const struct sigaction& pipe_action, const struct sigaction& size_action) {
    ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    ::sigaction(SIGPIPE, &pipe_action, nullptr);
    ::sigaction(SIGXFSZ, &size_action, nullptr);
}

sigset_t interruption_signals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

// Sent to the waiting thread alone to stop it: a signal of its own, so that
// it is never taken for an interruption, blocked only in that thread.
int wake_up_signal() { return SIGRTMIN; }

}  // namespace

const char* signal_name(int signal_number) { return signal_number == SIGTERM ? "SIGTERM" : "SIGINT"; }

void block_interruptions() {
    const sigset_t signals = interruption_signals();
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

interruption_watch::interruption_watch(experiment_run& run) : run_(run), watched_(interruption_signals()) {
    // The waiting thread inherits the wake-up signal blocked; the threads
    // started after it do not.
    sigset_t blocked = watched_;
    sigaddset(&blocked, wake_up_signal());
    ::pthread_sigmask(SIG_BLOCK, &blocked, &previous_mask_);
    // One that came while the program started (blocked since then) cancels
    // the run here, before any replication can start.
    take_pending_signal();
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous_pipe_action_);
    ::sigaction(SIGXFSZ, &ignore, &previous_size_action_);
    try {
        waiter_ = run_.start_thread([this] { wait_for_signals(); });
    } catch (...) {
        restore(previous_mask_, previous_pipe_action_, previous_size_action_);
        throw;
    }
    sigset_t wake_up;
    sigemptyset(&wake_up);
    sigaddset(&wake_up, wake_up_signal());
    ::pthread_sigmask(SIG_UNBLOCK, &wake_up, nullptr);
}

int interruption_watch::stop() {
    if (!stopped_) {
        stopped_ = true;
        ::pthread_kill(waiter_.native_handle(), wake_up_signal());
        waiter_.join();
        // One that came after the waiting thread stopped is pending here.
        take_pending_signal();
        restore(previous_mask_, previous_pipe_action_, previous_size_action_);
    }
    return first_signal_.load();
}

interruption_watch::~interruption_watch() { stop(); }

void interruption_watch::take_pending_signal() {
    const struct timespec now {};
    const int pending = ::sigtimedwait(&watched_, nullptr, &now);
    if (pending <= 0) return;
    int expected = 0;
    if (first_signal_.compare_exchange_strong(expected, pending)) run_.cancel.store(true);
}

void interruption_watch::wait_for_signals() {
    sigset_t waited = watched_;
    sigaddset(&waited, wake_up_signal());
    for (;;) {
        int signal_number = 0;
        if (::sigwait(&waited, &signal_number) != 0) continue;
        if (signal_number == wake_up_signal()) return;
        int expected = 0;
        if (first_signal_.compare_exchange_strong(expected, signal_number)) {
            run_.cancel.store(true);
            continue;
        }
        end_between_records(signal_number);
    }
}

// The locks are taken in one order; no writer holds one of them while it
// waits for another, so they are all had once the records being written are.
void interruption_watch::end_between_records(int signal_number) {
    const std::unique_lock<std::mutex> console = run_.console.hold_writes();
    const std::unique_lock<std::mutex> files = run_.files.hold_writes();
    std::vector<std::unique_lock<std::mutex>> log;
    if (run_.log) log = run_.log->hold_writes();
    const std::string message = run_.options.program_name + ": " + signal_name(signal_number) +
                                " again: stopped at once; the rows written so far are kept\n";
    // The process ends here: nothing that is buffered is flushed, so write
    // straight to the descriptor.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message.data(), message.size());
    ::_exit(128 + signal_number);
}

}  // namespace fsb

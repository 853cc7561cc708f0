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

}  // namespace

const char* signal_name(int signal_number) { return signal_number == SIGTERM ? "SIGTERM" : "SIGINT"; }

interruption_watch::interruption_watch(experiment_run& run) : run_(run) {
    sigemptyset(&watched_);
    sigaddset(&watched_, SIGINT);
    sigaddset(&watched_, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &watched_, &previous_mask_);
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
}

// The waiting thread is woken by a signal sent to it alone; it tells that
// wake-up from a real signal by the flag set before it, so a signal that
// comes at the same moment is taken for the wake-up: the run has ended
// anyway.
interruption_watch::~interruption_watch() {
    stopping_.store(true);
    ::pthread_kill(waiter_.native_handle(), SIGTERM);
    waiter_.join();
    restore(previous_mask_, previous_pipe_action_, previous_size_action_);
}

void interruption_watch::wait_for_signals() {
    for (;;) {
        int signal_number = 0;
        if (::sigwait(&watched_, &signal_number) != 0) continue;
        if (stopping_.load()) return;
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

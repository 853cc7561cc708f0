#pragma once
// Interrupting a run with SIGINT or SIGTERM. The watch blocks both signals
// in the thread that makes it, before the run starts any other thread, so
// that every worker inherits the mask and the signals reach only the watch's
// own thread, which waits for them with sigwait. No signal handler runs, so
// nothing has to be async-signal-safe.
//
// The first signal sets the run's cancellation token: no replication starts
// after it, the running ones end at their next budget test and write
// nothing. A second signal ends the process at once (_exit with 128 + the
// signal), but only between two records: it first takes the writers' locks
// of the console, the result files and the results table.
//
// A program blocks both signals before anything else (block_interruptions),
// and never unblocks them: one that comes while the command line and the
// inputs are read waits for the watch, which then cancels the run before
// its first replication, and one that comes after the watch has stopped
// is still taken by stop(), so that no signal ends the process by its
// default action, without a word.
//
// While the watch lives SIGPIPE is ignored: a console whose reader has gone
// (`tosken | head -1`) is a failed output like a full disk, reported once,
// and the run goes on writing its files. So is SIGXFSZ: a file that reaches
// the size limit (ulimit -f) fails its write ("File too large"), reported
// with its path, instead of the process being killed without a word.

#include <atomic>
#include <csignal>
#include <thread>

#include "experiment/experiment_run.hpp"

namespace fsb {

class interruption_watch {
public:
    // Starts the waiting thread through run.start_thread and rethrows its
    // std::system_error when it cannot be started, the mask and SIGPIPE then
    // restored.
    explicit interruption_watch(experiment_run& run);
    // Stops the waiting thread, takes a signal that is still pending and
    // restores the mask and the actions of SIGPIPE and SIGXFSZ; returns the
    // first signal received at any time, or 0. Once only; the destructor
    // stops a watch that was not stopped.
    int stop();
    ~interruption_watch();
    interruption_watch(const interruption_watch&) = delete;
    interruption_watch& operator=(const interruption_watch&) = delete;

    // The first signal received (SIGINT or SIGTERM), or 0.
    int first_signal() const { return first_signal_.load(); }

private:
    void wait_for_signals();
    // A signal pending in the calling thread, taken without waiting: the
    // first one cancels the run, as the waiting thread's would.
    void take_pending_signal();
    [[noreturn]] void end_between_records(int signal_number);

    experiment_run& run_;
    sigset_t watched_;
    sigset_t previous_mask_;
    struct sigaction previous_pipe_action_;
    struct sigaction previous_size_action_;
    std::atomic<int> first_signal_{0};
    bool stopped_ = false;
    std::thread waiter_;
};

// "SIGINT" or "SIGTERM".
const char* signal_name(int signal_number);

// Blocks SIGINT and SIGTERM in the calling thread: a program's first step,
// before it starts any thread or reads anything.
void block_interruptions();

}  // namespace fsb

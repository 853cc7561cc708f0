#pragma once
// One run of the experiment and everything it owns: its options, the
// program's search, the tick source of its replications' clocks, the way it
// starts threads, its cancellation token, its instances and its outputs (the
// console, the result files and their failures, the progress line, the
// replication log).
// The program entry (or a test) makes it and hands it to the driver;
// nothing of a run outlives it.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "experiment/console_output.hpp"
#include "experiment/experiment_instances.hpp"
#include "experiment/experiment_options.hpp"
#include "experiment/output_files.hpp"
#include "experiment/progress_line.hpp"
#include "experiment/replication_log.hpp"
#include "search/replication_search.hpp"
#include "search/search_clock.hpp"

namespace fsb {

// Starts a thread running body, or throws std::system_error as std::thread
// does when the system has no thread to give (a process limit, say). Tests
// substitute one that fails.
using thread_starter = std::function<std::thread(std::function<void()>)>;
inline std::thread start_system_thread(std::function<void()> body) { return std::thread(std::move(body)); }

struct experiment_run {
    // A run of the benchmark instances the options select.
    experiment_run(experiment_options run_options, replication_search run_search, bool show_progress = false)
        : experiment_run(run_options, experiment_instances::benchmark(run_options.instance_selected),
                         std::move(run_search), show_progress) {}
    experiment_run(experiment_options run_options, experiment_instances run_instances, replication_search run_search,
                   bool show_progress = false)
        : experiment_run(std::move(run_options), std::move(run_instances), std::move(run_search), show_progress,
                         own_cancel_) {}
    // A run cancelled through its caller's token, which must outlive it.
    experiment_run(experiment_options run_options, experiment_instances run_instances, replication_search run_search,
                   bool show_progress, std::atomic<bool>& cancel_token)
        : cancel(cancel_token),
          options(std::move(run_options)),
          instances(std::move(run_instances)),
          search(std::move(run_search)),
          clock(options.clock == budget_clock::cpu ? tick_source(thread_cpu_milliseconds)
                                                   : tick_source(steady_milliseconds)),
          files(options.output_dir, options.program_name),
          progress(show_progress) {}
    // The table refers to files: a run stays where it was made.
    experiment_run(const experiment_run&) = delete;
    experiment_run& operator=(const experiment_run&) = delete;

private:
    std::atomic<bool> own_cancel_{false};  // the token of a run made without one

public:
    // Set once to stop the run: no replication starts after it, and the
    // running ones end at their next budget test and are dropped. An
    // interruption sets it, or a search that cannot run, or the caller
    // whose token it is.
    std::atomic<bool>& cancel;
    const experiment_options options;
    const experiment_instances instances;
    const replication_search search;
    // Every replication's clock reads its own copy of it, the one --clock
    // names; tests substitute one that makes the times exact.
    tick_source clock;
    thread_starter start_thread = start_system_thread;
    // Set once a search has thrown (it could not run as asked): the run
    // then stops like an interrupted one, but fails with status 1.
    std::atomic<bool> search_failed{false};
    // Set by a replication whose helper threads (--threads) could not be
    // started, and once it is told; written by the replications, never read
    // by a search.
    mutable std::atomic<bool> short_of_threads{false};
    std::atomic<bool> short_of_threads_told{false};
    // The words of the command that started the run, for the command that
    // resumes it.
    std::vector<std::string> command;
    // A resumed run's rows kept from its results file: their replications
    // are reported as they are and not run again.
    std::vector<replication_record> kept;
    console_output console;
    // False: the replications' lines are not written to the console (a
    // run embedded in another program, which has the rows).
    bool console_lines = true;
    output_files files;
    progress_line progress;
    // The results rows and the trace (--results, --trace), opened by the
    // entry; none: the finished replications are only reported.
    std::unique_ptr<replication_log> log;
};

}  // namespace fsb

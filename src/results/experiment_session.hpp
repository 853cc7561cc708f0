#pragma once
// The experiment as a library call, behind every door that runs one (the
// programs' command line, fsb.run): every check of the inputs and the
// outputs before anything is made or written, the ownership of the results
// file, the rows a resumed run keeps, and then the run with its results
// rows, trace and result files.
//
// It prints nothing of its own on the way in: a fault is an exception, of
// one type for bad input and another for a file that cannot be had, so
// that the programs print it as their one line and exit 2 and the binding
// raises ValueError or OSError. It installs no signal watch and blocks no
// signal: the caller's token cancels the run, and a caller that watches
// signals (the programs) starts its watch through the hook run before the
// first worker starts.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "experiment/experiment_driver.hpp"
#include "experiment/experiment_instances.hpp"
#include "experiment/experiment_options.hpp"
#include "experiment/experiment_run.hpp"
#include "results/results_owner.hpp"
#include "search/replication_search.hpp"

namespace fsb {

// Why a run cannot start, in one line; nothing was made or written.
class experiment_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An argument or an input the run cannot take (a budget out of range, two
// outputs in one file, a results file of another run or layout).
class experiment_input_error : public experiment_error {
public:
    using experiment_error::experiment_error;
};

// A file the run needs that cannot be made, locked or appended to.
class experiment_file_error : public experiment_error {
public:
    using experiment_error::experiment_error;
};

// What a session tells its caller while it runs. Each may be empty.
struct session_hooks {
    // A finished replication with the improvements its search reported
    // (empty unless improvements is set), after its results row and trace
    // are written; called from the worker that ran it, so it must be
    // thread-safe and quick.
    std::function<void(const replication_record&, const std::vector<improvement>&)> on_replication;
    // Whether on_replication wants the improvements (they are collected
    // for a trace file anyway).
    bool improvements = false;
    // A line about the run's files, without the program's name: the rows a
    // resume keeps, the result files it keeps aside.
    std::function<void(const std::string&)> tell;
    // Whether the progress line is shown on stderr.
    bool progress = false;
    // Whether the replications' lines go to the console.
    bool console_lines = true;
};

// Throws experiment_input_error when some instance's budget under the
// options' time factor is out of range.
void check_budgets(const experiment_options& options, const experiment_instances& instances);
// Throws experiment_file_error when the output directory cannot take the
// result files, experiment_input_error when two outputs name one file.
// Nothing when the options name no output directory (no result files).
void check_outputs(const experiment_options& options);
// Makes the output directory. One that cannot be made is reported through
// files with the reason; the run goes on and every result file in it then
// fails, as any output may.
void make_output_directory(const std::string& directory, output_files& files);

class experiment_session {
public:
    // Checks every input and output, takes the ownership of the results
    // file and, for a resumed run, reads the rows it keeps (and keeps their
    // trace); throws experiment_input_error or experiment_file_error, with
    // nothing made or written but a trace a resume rewrote. cancel, which
    // must outlive the session, stops the run when set, from any thread.
    experiment_session(const experiment_options& options, experiment_instances instances, replication_search search,
                       std::atomic<bool>& cancel, session_hooks hooks = {});
    experiment_session(const experiment_session&) = delete;
    experiment_session& operator=(const experiment_session&) = delete;

    // The run, for what its caller sets before it starts (the command
    // that resumes it, a test's thread starter).
    experiment_run& run() { return *run_; }
    // The replications of the run (of its share) and those a resume kept.
    std::size_t total() const { return total_; }

    // Runs it once: makes the output directory, opens the results table and
    // the trace, calls before_workers (which may throw: nothing runs then),
    // runs every replication the results file lacks, closes the files and
    // puts the result files a resume rewrote in place.
    run_outcome execute(const std::function<void()>& before_workers = {});

private:
    session_hooks hooks_;
    std::optional<results_owner> owner_;  // from before the rows are read until the session ends
    std::unique_ptr<experiment_run> run_;
    std::size_t total_ = 0;
};

}  // namespace fsb

#include "entry/program_entry.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "experiment/command_line.hpp"
#include "experiment/experiment_driver.hpp"
#include "experiment/experiment_instances.hpp"
#include "experiment/experiment_options.hpp"
#include "experiment/experiment_run.hpp"
#include "experiment/interruption_watch.hpp"
#include "experiment/memory_check.hpp"
#include "experiment/output_files.hpp"
#include "experiment/result_report.hpp"
#include "experiment/resume_command.hpp"
#include "experiment/run_shares.hpp"
#include "programs/program_table.hpp"
#include "results/experiment_session.hpp"
#include "results/results_summary.hpp"

namespace fsb {

namespace {

// One line: what is done, and what resumes the rest.
void report_interruption(const experiment_run& run, const run_outcome& outcome, int signal_number) {
    std::string line = run.options.program_name + ": interrupted by " + signal_name(signal_number) + ": " +
                       std::to_string(outcome.done) + " of " + std::to_string(outcome.total) + " replications done; ";
    line += run.options.results_file.empty() ? "nothing can be resumed without --results"
                                             : "resume with: " + resume_command(run.command);
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

int run_experiment(experiment_session& session) {
    experiment_run& run = session.run();
    // Before any thread of the run starts, so that all inherit the mask.
    std::optional<interruption_watch> watch;
    run_outcome outcome{};
    try {
        outcome = session.execute([&watch, &run] { watch.emplace(run); });
    } catch (const std::system_error& failure) {
        std::fprintf(stderr, "%s: cannot start the thread that waits for interruptions: %s; no replication was run\n",
                     run.options.program_name.c_str(), failure.code().message().c_str());
        return 1;
    }
    if (outcome.interrupted) report_interruption(run, outcome, watch->first_signal());
    // Stopped only now, so that a second signal still ends the process
    // between records while the report is written.
    const int signal_number = watch->stop();
    if (outcome.interrupted) return 128 + signal_number;
    if (signal_number != 0) {
        // It came after the last replication had been written: nothing was
        // cut short, but the process ends as the signal asked.
        std::fprintf(stderr, "%s: %s after the run had ended: every replication is written\n",
                     run.options.program_name.c_str(), signal_name(signal_number));
        return 128 + signal_number;
    }
    return run.files.output_failed() || outcome.threads_failed || outcome.search_failed ? 1 : 0;
}

namespace {

// The search of a run: the program's own with the parameters of the
// command line, or a substitute that ignores them.
using search_maker = std::function<replication_search(const experiment_options&)>;

// The largest instance's search in every worker that can run side by side.
std::string run_memory_problem(const program& prog, const experiment_options& options,
                               const experiment_instances& instances) {
    position_t jobs = 0;
    for (const numbered_instance& entry : instances.entries()) jobs = std::max(jobs, entry.inst.jobs());
    const std::size_t replications = instances.entries().size() * static_cast<std::size_t>(options.replications);
    const int workers = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(options.jobs), replications));
    return memory_problem(prog, options.parameters, jobs, workers, machine_memory_bytes());
}

int run_with(int argc, char** argv, const program& prog, const search_maker& make_search) {
    experiment_options options;
    const command_line_outcome outcome = parse_command_line(argc, argv, prog, options, program_table());
    if (!outcome.run) return outcome.exit_status;
    const char* const program_name = options.program_name.c_str();

    // Every input is read and checked before any file is made or written.
    std::vector<std::string> warnings;
    std::optional<experiment_instances> instances;
    try {
        instances.emplace(load_experiment_instances(options, warnings));
    } catch (const std::runtime_error& bad) {
        return reject_input(program_name, bad.what());
    }
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "%s: warning: %s\n", program_name, warning.c_str());

    // The outputs and the results file are checked too before anything
    // runs: a fault is a bad argument, not a failure found at the end.
    try {
        if (options.summarize_files.empty())
            if (const std::string problem = run_memory_problem(prog, options, *instances); !problem.empty())
                return reject_input(program_name, problem);
        if (options.dry_run) {
            check_budgets(options, *instances);
            std::fputs(share_plan(plan_of(*instances, options.replications), options).c_str(), stdout);
            return 0;
        }
        if (!options.summarize_files.empty()) {
            check_outputs(options);
            output_files files(options.output_dir, options.program_name);
            // The results are checked whole before the directory or any file is made.
            return summarize_results(options.summarize_files, options, *instances, files,
                                     [&options, &files] { make_output_directory(options.output_dir, files); });
        }
        session_hooks hooks;
        hooks.tell = [program_name](const std::string& line) {
            std::fprintf(stderr, "%s: %s\n", program_name, line.c_str());
        };
        hooks.progress = options.progress || ::isatty(STDERR_FILENO) == 1;
        std::atomic<bool> cancel{false};
        experiment_session session(options, std::move(*instances), make_search(options), cancel, std::move(hooks));
        session.run().command.assign(argv, argv + argc);
        return run_experiment(session);
    } catch (const experiment_error& bad) {
        return reject_input(program_name, bad.what());
    }
}

}  // namespace

int run_program(int argc, char** argv, const program& prog) {
    return run_with(argc, argv, prog,
                    [&prog](const experiment_options& options) { return prog.search(options.parameters); });
}

int run_program(int argc, char** argv, const program& prog, const replication_search& search) {
    return run_with(argc, argv, prog, [&search](const experiment_options&) { return search; });
}

}  // namespace fsb

#include "entry/program_entry.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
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
#include "experiment/files_beside_outputs.hpp"
#include "experiment/interruption_watch.hpp"
#include "experiment/output_files.hpp"
#include "experiment/replication_budget.hpp"
#include "experiment/resume_command.hpp"
#include "experiment/run_shares.hpp"
#include "results/appended_table.hpp"
#include "results/results_log.hpp"
#include "results/results_owner.hpp"
#include "results/results_summary.hpp"
#include "results/results_table.hpp"
#include "results/resumed_rows.hpp"
#include "results/trace_table.hpp"

namespace fsb {

namespace {

// A directory that cannot be made is reported with the reason; the run goes
// on and every result file in it then fails, as any output may.
void make_output_directory(const std::string& directory, output_files& files) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) files.report_output_failure(directory, error.value());
}

// Why the output directory cannot take the result files, or empty: it is
// a writable directory, or the nearest directory above it that exists is.
std::string output_directory_problem(const std::string& directory) {
    std::filesystem::path at = std::filesystem::absolute(directory);
    std::error_code error;
    bool exists = std::filesystem::exists(at, error);
    while (!exists && at.has_parent_path() && at != at.parent_path()) {
        at = at.parent_path();
        exists = std::filesystem::exists(at, error);
    }
    if (!std::filesystem::is_directory(at, error))
        return at.string() +
               (at == std::filesystem::absolute(directory) ? " is not a directory" : " is no directory to make it in");
    if (::access(at.c_str(), W_OK | X_OK) != 0) return at.string() + ": " + std::strerror(errno);
    return {};
}

// The same file, whether it is there yet or not, however it is spelt: the
// file itself (device and inode, so links meet too) once both are there,
// the path resolved before.
bool same_file(const std::string& a, const std::string& b) {
    struct stat first_status, second_status;
    if (::stat(a.c_str(), &first_status) == 0 && ::stat(b.c_str(), &second_status) == 0)
        return first_status.st_dev == second_status.st_dev && first_status.st_ino == second_status.st_ino;
    return resolved_output_path(a) == resolved_output_path(b);
}

// Every output a distinct file: the results table, the trace and the four
// result files. The problem, or empty.
std::string outputs_problem(const experiment_options& options) {
    const output_files files(options.output_dir, options.program_name);
    std::vector<std::pair<std::string, std::string>> outputs;  // option, path
    if (!options.results_file.empty()) outputs.emplace_back("--results", options.results_file);
    if (!options.trace_file.empty()) outputs.emplace_back("--trace", options.trace_file);
    for (const output_file file :
         {output_file::permutation, output_file::error, output_file::deviation, output_file::statistics})
        outputs.emplace_back("--output-dir", files.path(file));
    for (std::size_t a = 0; a < outputs.size(); ++a)
        for (std::size_t b = a + 1; b < outputs.size(); ++b)
            if (outputs[a].first != outputs[b].first && same_file(outputs[a].second, outputs[b].second))
                return outputs[a].first + " and " + outputs[b].first + " name the same file, " + outputs[b].second +
                       "; every output needs a file of its own";
    return {};
}

// One line: what is done, and what resumes the rest.
void report_interruption(const experiment_run& run, const run_outcome& outcome, int signal_number) {
    std::string line = run.options.program_name + ": interrupted by " + signal_name(signal_number) + ": " +
                       std::to_string(outcome.done) + " of " + std::to_string(outcome.total) + " replications done; ";
    line += run.options.results_file.empty() ? "nothing can be resumed without --results"
                                             : "resume with: " + resume_command(run.command);
    std::fprintf(stderr, "%s\n", line.c_str());
}

// A resumed run rewrites the result files: see output_files::begin_rewrite.
void report_resume(experiment_run& run) {
    // A share counts its own replications.
    std::size_t total = run.instances.entries().size() * static_cast<std::size_t>(run.options.replications);
    if (run.options.shares > 0) {
        const std::vector<int> share_of =
            share_of_tasks(plan_of(run.instances, run.options.replications), run.options.shares);
        total = static_cast<std::size_t>(std::count(share_of.begin(), share_of.end(), run.options.share - 1));
    }
    std::fprintf(stderr, "%s: resuming %s: %zu of %zu replications done, running the other %zu\n",
                 run.options.program_name.c_str(), run.options.results_file.c_str(), run.kept.size(), total,
                 total - run.kept.size());
    run.files.begin_rewrite();
}

void report_kept_files(const experiment_run& run, const std::vector<std::string>& kept) {
    if (kept.empty()) return;
    std::string names;
    for (std::size_t k = 0; k < kept.size(); ++k)
        names += (k == 0 ? "" : k + 1 == kept.size() ? " and " : ", ") + kept[k];
    std::fprintf(stderr, "%s: the result files written before the resume are kept as %s in %s\n",
                 run.options.program_name.c_str(), names.c_str(), run.options.output_dir.c_str());
}

}  // namespace

int run_experiment(experiment_run& run) {
    make_output_directory(run.options.output_dir, run.files);
    if (run.options.resume) report_resume(run);
    if (!run.options.results_file.empty() || !run.options.trace_file.empty())
        run.log = std::make_unique<results_log>(run.options, run.files);
    // Before any thread of the run starts, so that all inherit the mask.
    std::optional<interruption_watch> watch;
    try {
        watch.emplace(run);
    } catch (const std::system_error& failure) {
        std::fprintf(stderr, "%s: cannot start the thread that waits for interruptions: %s; no replication was run\n",
                     run.options.program_name.c_str(), failure.code().message().c_str());
        return 1;
    }
    const run_outcome outcome = run_all(run);
    if (run.log) run.log->close();
    if (run.options.resume) report_kept_files(run, run.files.finish_rewrite());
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

int run_with(int argc, char** argv, const program& prog, const search_maker& make_search) {
    experiment_options options;
    const command_line_outcome outcome = parse_command_line(argc, argv, prog, options);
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
    if (options.summarize_files.empty())
        for (const numbered_instance& entry : instances->entries()) {
            const std::string problem = budget_problem(entry.inst.jobs(), entry.inst.machines(), options.time_factor);
            if (!problem.empty()) return reject_input(program_name, "--time-factor: " + problem);
        }

    if (options.dry_run) {
        std::fputs(share_plan(plan_of(*instances, options.replications), options).c_str(), stdout);
        return 0;
    }

    // The outputs are checked before anything runs, so that one that cannot
    // be written is a bad argument, not a failure found at the end.
    if (const std::string problem = output_directory_problem(options.output_dir); !problem.empty())
        return reject_input(program_name, "--output-dir " + options.output_dir + ": " + problem);
    if (const std::string problem = outputs_problem(options); !problem.empty())
        return reject_input(program_name, problem);
    if (!options.summarize_files.empty()) {
        output_files files(options.output_dir, options.program_name);
        // The results are checked whole before the directory or any file is made.
        return summarize_results(options.summarize_files, options, *instances, files,
                                 [&options, &files] { make_output_directory(options.output_dir, files); });
    }
    // The results file is checked before anything runs, so that one that
    // cannot take its rows is a bad argument, not a failure found once the
    // first replication has finished.
    if (!options.results_file.empty())
        if (const std::string problem = appended_table::open_problem(options.results_file); !problem.empty())
            return reject_input(program_name,
                                "--results " + options.results_file + ": cannot append to it: " + problem);
    if (!options.trace_file.empty())
        if (const std::string problem = appended_table::open_problem(options.trace_file); !problem.empty())
            return reject_input(program_name, "--trace " + options.trace_file + ": cannot append to it: " + problem);
    if (!options.results_file.empty() && instances->from_files() &&
        appended_layout(options.results_file) == results_layout::older)
        return reject_input(program_name, options.results_file +
                                              ": begun with the older header, whose rows hold only benchmark "
                                              "instances; give file instances a new results file");
    if (!options.results_file.empty() && options.parameters_text != options.default_parameters_text &&
        appended_layout(options.results_file) != results_layout::current)
        return reject_input(program_name, options.results_file +
                                              ": begun with a header without the parameters column, whose rows "
                                              "ran with the default parameters; give a run with other parameters "
                                              "a new results file");

    // Owned from before its rows are read until the run has ended.
    std::optional<results_owner> owner;
    if (!options.results_file.empty()) {
        std::string problem;
        owner.emplace(options.results_file, problem);
        if (!problem.empty()) return reject_input(program_name, "--results " + options.results_file + ": " + problem);
    }
    std::vector<replication_record> kept;
    if (options.resume) {
        // A torn last row is reported once, when the table cuts it off.
        std::vector<std::string> torn;
        if (const std::string fault = read_resumed_rows(options, *instances, kept, torn); !fault.empty())
            return reject_input(program_name, fault);
        if (!options.trace_file.empty())
            if (const std::string problem =
                    keep_trace_of(options.trace_file, options.program_name, options.parameters_text, kept);
                !problem.empty())
                return reject_input(program_name, "--trace: " + problem);
    }

    experiment_run run(options, std::move(*instances), make_search(options),
                       options.progress || ::isatty(STDERR_FILENO) == 1);
    run.command.assign(argv, argv + argc);
    run.kept = std::move(kept);
    return run_experiment(run);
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

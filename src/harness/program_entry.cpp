#include "harness/program_entry.hpp"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

#include "evaluation/evaluation_form.hpp"
#include "harness/command_line.hpp"
#include "harness/experiment_driver.hpp"
#include "harness/experiment_options.hpp"
#include "harness/progress_line.hpp"
#include "harness/result_files.hpp"
#include "harness/results_summary.hpp"
#include "harness/results_table.hpp"
#include "harness/run_clock.hpp"

namespace fsb {

namespace {

// A directory that cannot be made is reported with the reason; the run goes
// on and every result file in it then fails, as any output may.
void make_output_directory(const std::string& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) report_output_failure(directory, error.value());
}

}  // namespace

int run_program(int argc, char** argv, const char* program_name, replication_step step) {
    experiment_options options;
    const command_line_outcome outcome = parse_command_line(argc, argv, program_name, options);
    if (!outcome.run) return outcome.exit_status;

    experiment_settings = options;
    iteration_budget = options.iterations;
    active_evaluation_form = options.plain_evaluation ? evaluation_form::plain : evaluation_form::fast;
    reset_output_failures();

    if (!options.summarize_files.empty()) {
        // The results are checked whole before the directory or any file is made.
        return summarize_results(options.summarize_files, options.program_name, [&options] {
            make_output_directory(options.output_dir);
        });
    }

    const unsigned hardware_threads = std::thread::hardware_concurrency();
    if (hardware_threads != 0 && static_cast<unsigned>(options.jobs) > hardware_threads)
        std::fprintf(stderr,
                     "%s: warning: --jobs %d exceeds the %u hardware threads; with wall-clock budgets each "
                     "replication then gets less CPU\n",
                     program_name, options.jobs, hardware_threads);
    set_progress_enabled(options.progress || ::isatty(STDERR_FILENO) == 1);

    make_output_directory(options.output_dir);
    if (!options.results_file.empty()) open_results_table(options.results_file);
    run_all(step);
    close_results_table();
    set_progress_enabled(false);
    return output_failed() ? 1 : 0;
}

}  // namespace fsb

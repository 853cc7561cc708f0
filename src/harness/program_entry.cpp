#include "harness/program_entry.hpp"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

#include "harness/command_line.hpp"
#include "harness/experiment_driver.hpp"
#include "harness/experiment_options.hpp"
#include "harness/experiment_run.hpp"
#include "harness/result_files.hpp"
#include "harness/results_summary.hpp"

namespace fsb {

namespace {

// A directory that cannot be made is reported with the reason; the run goes
// on and every result file in it then fails, as any output may.
void make_output_directory(const std::string& directory, result_files& files) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) files.report_output_failure(directory, error.value());
}

}  // namespace

int run_program(int argc, char** argv, const char* program_name, const replication_search& search) {
    experiment_options options;
    const command_line_outcome outcome = parse_command_line(argc, argv, program_name, options);
    if (!outcome.run) return outcome.exit_status;

    if (!options.summarize_files.empty()) {
        result_files files(options.output_dir, options.program_name);
        // The results are checked whole before the directory or any file is made.
        return summarize_results(options.summarize_files, options.program_name, files, [&options, &files] {
            make_output_directory(options.output_dir, files);
        });
    }

    const unsigned hardware_threads = std::thread::hardware_concurrency();
    if (hardware_threads != 0 && static_cast<unsigned>(options.jobs) > hardware_threads)
        std::fprintf(stderr,
                     "%s: warning: --jobs %d exceeds the %u hardware threads; with wall-clock budgets each "
                     "replication then gets less CPU\n",
                     program_name, options.jobs, hardware_threads);

    experiment_run run(options, search, options.progress || ::isatty(STDERR_FILENO) == 1);
    make_output_directory(run.options.output_dir, run.files);
    if (!run.options.results_file.empty())
        run.table.emplace(run.options.results_file, run.options.program_name, run.options.iterations, run.files);
    run_all(run);
    if (run.table) run.table->close();
    return run.files.output_failed() ? 1 : 0;
}

}  // namespace fsb

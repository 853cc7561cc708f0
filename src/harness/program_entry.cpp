#include "harness/program_entry.hpp"

#include <filesystem>
#include <system_error>

#include "evaluation/evaluation_form.hpp"
#include "harness/command_line.hpp"
#include "harness/experiment_driver.hpp"
#include "harness/experiment_options.hpp"
#include "harness/result_files.hpp"
#include "harness/run_clock.hpp"

namespace fsb {

int run_program(int argc, char** argv, const char* program_name, replication_step step) {
    experiment_options options;
    const command_line_outcome outcome = parse_command_line(argc, argv, program_name, options);
    if (!outcome.run) return outcome.exit_status;

    experiment_settings = options;
    iteration_budget = options.iterations;
    active_evaluation_form = options.plain_evaluation ? evaluation_form::plain : evaluation_form::fast;
    reset_output_failures();

    // A directory that cannot be made is reported with the reason; the run
    // goes on and every result file in it then fails, as any output may.
    std::error_code error;
    std::filesystem::create_directories(options.output_dir, error);
    if (error) report_output_failure(options.output_dir, error.value());

    run_all(step);
    return output_failed() ? 1 : 0;
}

}  // namespace fsb

/*
 * Evaluates a chosen sequence on a chosen instance and prints the flowtime, with the timetable on
 * request. add_evaluate_command binds the command line to an evaluate_options, which must stay
 * alive until parsing is over; run_evaluate then resolves the instance first, since the sequence
 * is selected against it. The output is gathered in one string and printed at the end.
 */
#include "tool/evaluate_command.hpp"

#include <cstdio>
#include <string>

#include "evaluation/operation_schedule.hpp"
#include "experiment/text_format.hpp"
#include "tool/standard_output.hpp"

namespace fsb {

CLI::App* add_evaluate_command(CLI::App& fsb, evaluate_options& options) {
    CLI::App* command = fsb.add_subcommand(
        "evaluate",
        "Prints the total flowtime of a sequence on an instance, one line holding the number; with --schedule, "
        "then every operation as CSV");
    add_instance_options(*command, options.instance);
    add_sequence_options(*command, options.sequence);
    command->add_flag("--schedule", options.schedule,
                      "After the flowtime line, the CSV job,machine,start,finish,departure of every operation, in "
                      "sequence order, then machine order (a job blocks its machine from finish to departure)");
    return command;
}

int run_evaluate(const evaluate_options& options) {
    const instance inst = selected_instance(options.instance);
    const selected_sequence selected = selected_sequence_of(options.sequence, inst);
    // The same schedule supplies both the flowtime and the CSV rows, so the two agree.
    const operation_schedule schedule = schedule_of(inst, selected.sequence);
    for (const std::string& warning : selected.warnings) std::fprintf(stderr, "fsb: warning: %s\n", warning.c_str());

    std::string out = std::to_string(schedule.flowtime) + "\n";
    if (options.schedule) {
        out += "job,machine,start,finish,departure\n";
        // Rows go by position in the sequence, then machine: 2 jobs on 3 machines give 6 rows, and
        // the first column holds the job, not its position.
        for (position_t i = 0; i < schedule.jobs(); ++i)
            for (position_t k = 0; k < schedule.machines; ++k) {
                const operation_times& op = schedule.at(i, k);
                append_format(out, "%d,%d,%d,%d,%d\n", schedule.sequence[static_cast<std::size_t>(i)], k, op.start,
                              op.finish, op.departure);
            }
    }
    print_whole(out);
    return 0;
}

}  // namespace fsb

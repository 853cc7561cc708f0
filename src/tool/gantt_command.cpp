#include "tool/gantt_command.hpp"

#include <cstdio>
#include <stdexcept>

#include "evaluation/operation_schedule.hpp"
#include "tool/command_failure.hpp"
#include "tool/gantt_chart.hpp"

namespace fsb {

CLI::App* add_gantt_command(CLI::App& fsb, gantt_options& options) {
    CLI::App* command = fsb.add_subcommand(
        "gantt",
        "Writes the Gantt chart of a sequence on an instance as an SVG file: a lane per machine, a bar per "
        "operation, the time a job blocks its machine hatched");
    add_instance_options(*command, options.instance);
    add_sequence_options(*command, options.sequence);
    command->add_option("--svg", options.svg, "The SVG file to write (replaced if it exists)")
        ->type_name("FILE")
        ->required();
    return command;
}

int run_gantt(const gantt_options& options) {
    const instance inst = selected_instance(options.instance);
    const selected_sequence selected = selected_sequence_of(options.sequence, inst);
    if (options.svg.empty()) throw bad_input("--svg: the file name is empty");
    const operation_schedule schedule = schedule_of(inst, selected.sequence);
    for (const std::string& warning : selected.warnings) std::fprintf(stderr, "fsb: warning: %s\n", warning.c_str());
    try {
        write_gantt_svg(options.svg, inst, schedule, selected.origin);
    } catch (const std::runtime_error& e) {
        throw output_failure(e.what());
    }
    return 0;
}

}  // namespace fsb

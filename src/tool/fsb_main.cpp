// fsb: the companion of the programs, over the same library: exports the
// benchmark instances as files, evaluates a job sequence, draws its Gantt
// chart, solves, lists a program's parameters. Bad input is reported as the programs report it, in one line with
// exit status 2 before anything is written.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "experiment/command_line.hpp"
#include "experiment/parse_error_text.hpp"
#include "programs/program_table.hpp"
#include "results/results_csv.hpp"
#include "tool/command_failure.hpp"
#include "tool/evaluate_command.hpp"
#include "tool/export_command.hpp"
#include "tool/gantt_command.hpp"
#include "tool/generate_command.hpp"
#include "tool/parameters_command.hpp"
#include "tool/solve_command.hpp"

namespace {

constexpr const char* PROGRAM = "fsb";

const char* const DESCRIPTION =
    "Tools around the blocking flow shop programs: exports the benchmark instances as files, generates others,\n"
    "evaluates a job sequence, draws its Gantt chart, solves one instance with one program, lists a program's\n"
    "parameters. Jobs and machines are numbered from 0. Bad input is reported in one line on stderr with exit\n"
    "status 2, before anything is written; an output that cannot be written, with exit status 1.\n"
    "'fsb COMMAND --help' describes a command.";

// Registers the commands, parses the arguments and runs the one command that was given. The option
// structs are locals of this function because CLI11 keeps references to them: parsing fills them
// and the dispatch below reads them.
int run(int argc, char** argv) {
    CLI::App app{DESCRIPTION, PROGRAM};
    app.set_version_flag("--version", std::string(PROGRAM) + " " + FSB_VERSION, "Print the version and exit");
    // Exactly one command must be given; none or two is a parse error.
    app.require_subcommand(1);
    fsb::export_options export_options;
    fsb::evaluate_options evaluate_options;
    fsb::gantt_options gantt_options;
    fsb::generate_options generate_options;
    fsb::solve_options solve_options;
    fsb::parameters_options parameters_options;
    const CLI::App* export_command = fsb::add_export_command(app, export_options);
    const CLI::App* evaluate_command = fsb::add_evaluate_command(app, evaluate_options);
    // The returned pointer is not kept: gantt is what remains when no other command was parsed. A
    // new command needs a pointer and a test of its own in the dispatch, or it would run as gantt.
    fsb::add_gantt_command(app, gantt_options);
    const CLI::App* generate_command = fsb::add_generate_command(app, generate_options);
    const CLI::App* solve_command = fsb::add_solve_command(app, solve_options);
    const CLI::App* parameters_command = fsb::add_parameters_command(app, parameters_options);

    // CLI11 would report a mistyped command as a missing one.
    if (argc > 1 && argv[1][0] != '-') {
        // The filter that accepts everything yields all registered commands; without a filter,
        // CLI11 returns only those already parsed, which before parse are none.
        const std::vector<CLI::App*> commands = app.get_subcommands([](const CLI::App*) { return true; });
        // "fsb exprot" ends here with the list of commands, while a first argument starting with
        // '-', such as --help, goes on to CLI11.
        if (std::none_of(commands.begin(), commands.end(), [&](const CLI::App* c) { return c->get_name() == argv[1]; }))
            return fsb::reject_input(PROGRAM,
                                     "'" + std::string(argv[1]) +
                                         "' is not a command: export, evaluate, gantt, generate, solve or parameters");
    }
    // CLI11 signals help and version by exceptions derived from ParseError, so their handlers must
    // come before the general one, or both requests would be reported as bad input.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Prints the help text and yields CLI11's success status.
        return app.exit(e);
    } catch (const CLI::CallForVersion&) {
        std::printf("%s %s\n", PROGRAM, FSB_VERSION);
        return 0;
    } catch (const CLI::ParseError& e) {
        return fsb::reject_input(PROGRAM, fsb::parse_error_text(app, e, fsb::program_table()));
    }

    // Each kind of failure gets its own report: errors in the input go through reject_input, an
    // unwritable output returns 1. Other exceptions pass on to main.
    try {
        // parsed() is true only for the command named on the command line, so the order of these
        // tests does not matter.
        if (export_command->parsed()) return fsb::run_export(export_options);
        if (evaluate_command->parsed()) return fsb::run_evaluate(evaluate_options);
        if (generate_command->parsed()) return fsb::run_generate(generate_options);
        if (solve_command->parsed()) return fsb::run_solve(solve_options);
        if (parameters_command->parsed()) return fsb::run_parameters(parameters_options);
        return fsb::run_gantt(gantt_options);
    } catch (const fsb::bad_input& e) {
        return fsb::reject_input(PROGRAM, e.what());
    } catch (const fsb::results_error& e) {  // a results file given as input
        return fsb::reject_input(PROGRAM, e.what());
    } catch (const fsb::output_failure& e) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM, e.what());
        return 1;
    }
}

}  // namespace

// Last resort for exceptions that run does not handle, such as a failed allocation: they end in
// one line on stderr and status 1 instead of terminating the process.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM, e.what());
        return 1;
    }
}

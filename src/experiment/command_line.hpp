#pragma once
// The command line of every program of the table. With no arguments it yields the fixed
// experiment; every option narrows or redirects it.

#include <span>
#include <string>

#include "experiment/experiment_options.hpp"
#include "search/program.hpp"

namespace fsb {

struct command_line_outcome {
    bool run;         // false: stop now and exit with exit_status
    int exit_status;  // 0 after --help or --version, 2 after a bad argument
};

// Reports bad input (an argument, or a results file given to summarize) as
// the one line "program: message" on stderr, any line break in message
// turned into a space, and returns 2, the exit status of bad input.
int reject_input(const std::string& program_name, std::string message);

// Fills options from argv. --help and --version print to stdout; a bad
// argument prints one line naming the problem on stderr. Nothing is created
// or written to any file here.
// The program's parameters are options named after them (--greedy-weight),
// each checked against its range; programs (the program table) are the
// ones an option given by mistake may be a parameter of.
command_line_outcome parse_command_line(int argc, char** argv, const program& prog, experiment_options& options,
                                        std::span<const program* const> programs = {});

}  // namespace fsb

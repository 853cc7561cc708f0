#pragma once
// fsb parameters PROGRAM: the parameters of a program of the table as its
// declarations give them, as a table to read (name, type, default, valid
// range, tuning range, description) or, with --format irace, as the
// parameter file that tuning/tune.sh hands to irace.

#include <CLI/CLI.hpp>

#include <string>

#include "search/program.hpp"

namespace fsb {

struct parameters_options {
    std::string program;           // PROGRAM
    std::string format = "table";  // --format table|irace
};

CLI::App* add_parameters_command(CLI::App& fsb, parameters_options& options);

// Prints the program's parameters; returns the exit status. Throws bad_input
// for an unknown program, output_failure when stdout cannot be written.
int run_parameters(const parameters_options& options);

// The table: a header line, then one aligned line per parameter.
std::string parameter_table(const program& prog);

// irace's parameter file: per parameter its name (the option's, with _ for
// -), the option that sets it, its type (i integer, r real) and the range
// to tune it in, the reals with a decimal point; the columns as wide in the
// files of every program of the table.
std::string irace_parameters(const program& prog);

}  // namespace fsb

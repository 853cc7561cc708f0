#pragma once
// A program's parameters as command-line options named after them
// (--greedy-weight), each with its default and range in its help and
// checked against the range: the programs and fsb solve take them alike.

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "search/program.hpp"

namespace fsb {

// Adds one option per parameter of prog to command, filling values (which
// must hold prog's defaults and outlive the parse). Returns the options'
// names, "--greedy-weight" and so on.
std::vector<std::string> add_parameter_options(CLI::App& command, const program& prog, parameter_values& values);

}  // namespace fsb

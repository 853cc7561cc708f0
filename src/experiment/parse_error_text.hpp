#pragma once
// The one line a command-line error is reported in, worded for the one who
// typed the command: an option that is no option names the nearest one, or
// the program whose parameter it is; a word where a program was expected
// names the programs; a value out of its range says what it must be.

#include <CLI/CLI.hpp>

#include <span>
#include <string>

#include "search/program.hpp"

namespace fsb {

// The message for error, thrown by app.parse (app being the command line's
// root). programs is the program table; a command named after one of them
// (a program's own command line, or fsb solve's program) takes that one's
// parameters.
std::string parse_error_text(const CLI::App& app, const CLI::ParseError& error,
                             std::span<const program* const> programs);

}  // namespace fsb

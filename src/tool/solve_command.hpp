#pragma once
// fsb solve PROGRAM: one search of a program of the table on one instance,
// its result on one line: the flowtime (and the sequence), or all of it as
// one JSON object. The same result as the program's replication with that
// seed and budget, and as the Python solve.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "search/program.hpp"
#include "tool/instance_selection.hpp"

namespace fsb {

struct solve_options {
    instance_selection instance;
    std::uint32_t seed = 100;            // --seed
    double time_limit_s = 0.0;           // --time-limit, 0: not given
    std::int32_t iterations = 0;         // --iterations, 0: not given
    std::string clock = "wall";          // --clock wall|cpu
    int threads = 1;                     // --threads T of the local searches
    bool sequence = false;               // --sequence
    std::string output_format = "text";  // --output-format text|json
    // Per program of the table, in its order: the subcommand and the
    // parameters given (its defaults unless given).
    std::vector<CLI::App*> programs;
    std::vector<parameter_values> parameters;
};

CLI::App* add_solve_command(CLI::App& fsb, solve_options& options);

// Runs the program whose subcommand was given and prints its result;
// returns the exit status. Throws bad_input before anything runs,
// output_failure when stdout cannot be written.
int run_solve(const solve_options& options);

}  // namespace fsb

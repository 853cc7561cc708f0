#pragma once
// fsb generate: instances from Taillard's generator that are not the
// benchmark's, as training sets for tuning: instance k of a set of size
// N x M from time seed S + k, written as NAME.txt in Taillard's format.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

namespace fsb {

struct generate_options {
    std::string size;        // --size NxM
    std::int64_t seed = 0;   // --seed S, 1 to 2^31 - 2
    std::int64_t count = 1;  // --count K
    std::string output_dir;  // --output-dir DIR
};

CLI::App* add_generate_command(CLI::App& fsb, generate_options& options);

// Writes the instances; returns the exit status. Throws bad_input before
// anything is written, output_failure when a file cannot be written.
int run_generate(const generate_options& options);

}  // namespace fsb

#pragma once
// fsb export: the compiled-in benchmark instances written as instance files
// (NAME.txt, ta001.txt to tb150.txt) with their reference flowtimes in
// references.csv, so that other tools, and the programs' file input, see
// exactly the instances the programs carry.

#include <CLI/CLI.hpp>

#include <string>

namespace fsb {

struct export_options {
    std::string instances;            // --instances LIST, empty: all
    std::string format = "taillard";  // --format taillard|vrf
    std::string output_dir;           // --output-dir DIR
};

CLI::App* add_export_command(CLI::App& fsb, export_options& options);

// Writes the files; returns the exit status. Throws bad_input before
// anything is written, output_failure when a file cannot be written.
int run_export(const export_options& options);

}  // namespace fsb

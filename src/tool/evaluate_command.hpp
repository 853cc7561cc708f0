#pragma once
// fsb evaluate: the total flowtime of one job sequence on one instance, and
// on request its timetable, every operation as a CSV row.

#include <CLI/CLI.hpp>

#include "tool/instance_selection.hpp"
#include "tool/sequence_selection.hpp"

namespace fsb {

struct evaluate_options {
    instance_selection instance;
    sequence_selection sequence;
    bool schedule = false;  // --schedule
};

CLI::App* add_evaluate_command(CLI::App& fsb, evaluate_options& options);

// Prints the flowtime (and the schedule) on stdout, warnings about a results
// file on stderr; returns the exit status. Throws bad_input before anything
// is printed, output_failure when stdout cannot be written.
int run_evaluate(const evaluate_options& options);

}  // namespace fsb

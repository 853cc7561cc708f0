#pragma once
// Which job sequence a command of fsb works on: one given on the command
// line (--permutation "J0 J1 ..."), or the best one a results file records
// for the instance (--results FILE).

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb {

struct sequence_selection {
    bool permutation_given = false;
    std::string permutation;   // --permutation
    std::string results_file;  // --results FILE, empty when not given
};

// Adds --permutation and --results to command.
void add_sequence_options(CLI::App& command, sequence_selection& selection);

struct selected_sequence {
    std::vector<job_t> sequence;
    // Where it came from, for a chart's subtitle; empty for --permutation.
    std::string origin;
    // Warnings about the results file, one line each, for stderr.
    std::vector<std::string> warnings;
};

// The sequence selected for inst; throws bad_input naming the option, or the
// results file and line, at fault.
selected_sequence selected_sequence_of(const sequence_selection& selection, const instance& inst);

}  // namespace fsb

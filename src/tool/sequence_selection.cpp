/*
 * Registers the two ways to give a job sequence and later resolves the one used for a given
 * instance. A sequence typed on the command line is parsed and returned with no origin or
 * warnings; one from a results file also brings a description of its row. The options write into
 * the caller's selection, which must therefore outlive parsing.
 */
#include "tool/sequence_selection.hpp"

#include <utility>

#include "instances/permutation_text.hpp"
#include "tool/best_recorded_sequence.hpp"
#include "tool/command_failure.hpp"

namespace fsb {

void add_sequence_options(CLI::App& command, sequence_selection& selection) {
    CLI::Option* permutation =
        command
            .add_option_function<std::string>(
                "--permutation",
                [&selection](const std::string& text) {
                    selection.permutation = text;
                    // The flag tells an empty --permutation from an absent one: the empty text
                    // still goes to the parser, which reports a missing job, instead of falling
                    // through to --results.
                    selection.permutation_given = true;
                },
                "The sequence: every job of the instance once, 0-based, separated by spaces or commas")
            ->type_name("\"J0 J1 ...\"");
    command
        .add_option("--results", selection.results_file,
                    "The sequence of the instance's best row (lowest flowtime, the earliest of equal ones) in a "
                    "results file of the programs, rows told apart by their instance_name (or, without that column, "
                    "their instance id); flowtimes are recomputed, and a row's own one that differs draws a warning")
        ->type_name("FILE")
        ->excludes(permutation);
}

selected_sequence selected_sequence_of(const sequence_selection& selection, const instance& inst) {
    selected_sequence selected;
    if (selection.permutation_given) {
        std::string problem;
        if (!parse_permutation(selection.permutation, inst, selected.sequence, problem))
            throw bad_input("--permutation: " + problem);
        return selected;
    }
    if (selection.results_file.empty())
        throw bad_input("give the sequence with --permutation \"J0 J1 ...\" or --results FILE");
    recorded_sequence best = best_recorded_sequence(selection.results_file, inst);
    selected.sequence = std::move(best.sequence);
    // Builds a phrase such as "the best of 3 rows of ta001 in ...", followed by the program and
    // seed where the row gives them; an empty one is left out with its comma or label.
    selected.origin = (best.rows == 1 ? "the only row" : "the best of " + std::to_string(best.rows) + " rows") +
                      " of " + inst.name() + " in " + best.origin;
    if (!best.program.empty()) selected.origin += ", " + best.program;
    if (!best.seed.empty()) selected.origin += " seed " + best.seed;
    selected.warnings = std::move(best.warnings);
    return selected;
}

}  // namespace fsb

#pragma once
// fsb gantt: the Gantt chart of one job sequence on one instance, as an SVG
// file.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "tool/instance_selection.hpp"
#include "tool/sequence_selection.hpp"

namespace fsb {

struct gantt_options {
    instance_selection instance;
    sequence_selection sequence;
    std::string svg;                   // --svg FILE
    double width = 1600.0;             // --width PX
    std::optional<std::int64_t> from;  // --from T
    std::optional<std::int64_t> to;    // --to T
    std::string machines;              // --machines LIST, empty = all
    std::string highlight;             // --highlight JOBS
};

CLI::App* add_gantt_command(CLI::App& fsb, gantt_options& options);

// Writes the chart, warnings about a results file going to stderr; returns
// the exit status. Throws bad_input before anything is written,
// output_failure when the file cannot be written.
int run_gantt(const gantt_options& options);

}  // namespace fsb

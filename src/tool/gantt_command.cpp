/*
 * Declares the gantt subcommand's options and runs the command once they are parsed. CLI11 fills a
 * gantt_options, and run_gantt turns that into an instance, a sequence, a schedule and a
 * gantt_view, then has the chart built as one string before the output file is touched. Wrong
 * input leaves as bad_input and a failed write as output_failure.
 */
#include "tool/gantt_command.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "evaluation/operation_schedule.hpp"
#include "experiment/decimal_number.hpp"
#include "tool/command_failure.hpp"
#include "tool/gantt_chart.hpp"

namespace fsb {

// CLI11 keeps references to the fields of options and writes them during parsing, so options must
// outlive the parse. An option not given leaves its field at the default.
CLI::App* add_gantt_command(CLI::App& fsb, gantt_options& options) {
    CLI::App* command = fsb.add_subcommand(
        "gantt",
        "Writes the Gantt chart of a sequence on an instance as an SVG file: a lane per machine, a bar per "
        "operation, the time a job blocks its machine hatched");
    add_instance_options(*command, options.instance);
    add_sequence_options(*command, options.sequence);
    command->add_option("--svg", options.svg, "The SVG file to write (replaced if it exists)")
        ->type_name("FILE")
        ->required();
    // The limits are cast to int because std::to_string of a double would print 400.000000. The
    // 1600 is written out by hand and has to match the default in gantt_options.
    command
        ->add_option("--width", options.width,
                     "The chart's width in pixels, " + std::to_string(static_cast<int>(MIN_GANTT_WIDTH)) + " to " +
                         std::to_string(static_cast<int>(MAX_GANTT_WIDTH)) +
                         " (default 1600, a screen): the whole schedule, or the window of --from and --to")
        ->check(decimal())
        ->type_name("PX");
    command
        ->add_option("--from", options.from,
                     "Show the schedule from this time on, at the same width: a readable detail, with an overview "
                     "of the whole schedule marking it (default 0)")
        ->transform(decimal_count())
        ->type_name("T");
    command->add_option("--to", options.to, "Show the schedule up to this time (default: its end)")
        ->transform(decimal_count())
        ->type_name("T");
    // Kept as plain text here. id_list splits it later, so a malformed list is reported by
    // run_gantt and not by the parser.
    command
        ->add_option("--machines", options.machines,
                     "Only these machines, 0-based ids and ranges such as 0-4,9, in that order (default all)")
        ->type_name("LIST");
    command
        ->add_option("--highlight", options.highlight,
                     "Draw these jobs (0-based ids and ranges) in full colour and every other one pale")
        ->type_name("JOBS");
    return command;
}

namespace {

// "0-4,9" in the order given; bad_input naming the option for anything else.
std::vector<std::int64_t> id_list(const std::string& option, const std::string& text) {
    std::vector<std::int64_t> ids;
    std::size_t start = 0;
    // from_chars skips no blanks and takes no plus sign, and the end check refuses trailing
    // characters such as "4x". The upper bound also keeps one range from expanding to more than
    // 100000 ids.
    const auto whole = [](std::string_view part, std::int64_t& value) {
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        return !part.empty() && error == std::errc() && end == part.data() + part.size() && value >= 0 &&
               value < 100000;
    };
    // With <= a trailing comma still yields a last, empty item, which is refused. "0-4,9" gives
    // 0-4 from start 0, then 9 from start 4, and start 6 ends the loop.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = std::string_view(text).substr(start, comma - start);
        const std::size_t dash = item.find('-');
        std::int64_t first = 0;
        std::int64_t last = 0;
        // A single id is parsed into both ends, making a range of one. "-3" fails on its empty
        // first part and "4-0" on the order.
        const bool ok = dash == std::string_view::npos
                            ? whole(item, first) && whole(item, last)
                            : whole(item.substr(0, dash), first) && whole(item.substr(dash + 1), last) && first <= last;
        if (!ok) throw bad_input(option + ": expected ids and ranges such as 0-4,9, not '" + text + "'");
        for (std::int64_t id = first; id <= last; ++id) ids.push_back(id);
        start = comma + 1;
    }
    return ids;
}

gantt_view view_of(const gantt_options& options) {
    gantt_view view;
    view.width = options.width;
    const auto time_of = [](const std::optional<std::int64_t>& t) -> std::optional<time_value> {
        if (!t) return std::nullopt;
        // Clamped before narrowing so that a huge time can't wrap into a plausible one, while any
        // negative time stays negative as -1.
        return static_cast<time_value>(std::clamp<std::int64_t>(*t, -1, std::numeric_limits<time_value>::max()));
    };
    view.from = time_of(options.from);
    view.to = time_of(options.to);
    // An empty text must skip id_list, which would refuse it; the empty vector then means all
    // machines. Oversized ids are capped, not wrapped to a low id.
    if (!options.machines.empty())
        for (const std::int64_t k : id_list("--machines", options.machines))
            view.machines.push_back(
                static_cast<position_t>(std::min<std::int64_t>(k, std::numeric_limits<position_t>::max())));
    if (!options.highlight.empty())
        for (const std::int64_t job : id_list("--highlight", options.highlight))
            view.highlight.push_back(
                static_cast<job_t>(std::min<std::int64_t>(job, std::numeric_limits<job_t>::max())));
    return view;
}

}  // namespace

int run_gantt(const gantt_options& options) {
    const instance inst = selected_instance(options.instance);
    const selected_sequence selected = selected_sequence_of(options.sequence, inst);
    if (options.svg.empty()) throw bad_input("--svg: the file name is empty");
    const operation_schedule schedule = schedule_of(inst, selected.sequence);
    std::string svg;
    try {
        svg = gantt_svg(inst, schedule, selected.origin, view_of(options));
    } catch (const std::invalid_argument& e) {
        throw bad_input(std::string("gantt: ") + e.what());
    }
    // Printed only once the chart has been built, so a refused view ends the command without these
    // warnings.
    for (const std::string& warning : selected.warnings) std::fprintf(stderr, "fsb: warning: %s\n", warning.c_str());
    try {
        write_svg_file(options.svg, svg);
    } catch (const std::runtime_error& e) {
        throw output_failure(e.what());
    }
    return 0;
}

}  // namespace fsb

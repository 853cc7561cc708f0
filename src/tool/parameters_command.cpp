/*
 * Registers the parameters subcommand and renders a program's declared parameters as text in one
 * of two layouts. run_parameters looks the program up, has the complete text built and only then
 * prints it, so an unknown name leaves stdout untouched. Both layouts measure their columns before
 * writing a line and pad through the same helper.
 */
#include "tool/parameters_command.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "programs/program_table.hpp"
#include "text/shortest_decimal.hpp"
#include "tool/command_failure.hpp"
#include "tool/standard_output.hpp"

namespace fsb {

namespace {

// text followed by spaces up to width (at least one).
std::string padded(const std::string& text, std::size_t width) {
    // With width 6, "ab" gets four spaces; a text of 6 or more characters still gets one, so
    // neighbouring columns never run together.
    return text + std::string(text.size() < width ? width - text.size() : 1, ' ');
}

std::string tuning_text(const program_parameter& parameter) {
    return "[" + shortest_decimal(parameter.tuning_lowest) + ", " + shortest_decimal(parameter.tuning_highest) + "]";
}

// irace reads a real bound without a decimal point as an integer.
std::string irace_number(const program_parameter& parameter, double value) {
    std::string text = shortest_decimal(value);
    // A bound of 1 becomes 1.0, while 0.5 and texts with an exponent stay as they are, since ".0"
    // after an exponent would not be a number.
    if (!parameter.integral && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

// Only the name column changes, max-steps becoming max_steps; irace_option keeps the dashes,
// because the program is called with them.
std::string irace_name(const program_parameter& parameter) {
    std::string name(parameter.name);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// The space inside the quotes matters: irace appends the value directly to this text, so without
// it the option and its value would become one word.
std::string irace_option(const program_parameter& parameter) { return "\"--" + std::string(parameter.name) + " \""; }

}  // namespace

CLI::App* add_parameters_command(CLI::App& fsb, parameters_options& options) {
    CLI::App* command = fsb.add_subcommand(
        "parameters",
        "Prints the parameters of a program: name, type, default, valid range, tuning range and description, "
        "or with --format irace the parameter file the tuning gives irace");
    command
        ->add_option("PROGRAM", options.program,
                     "The program whose parameters to print (the programs are " + program_names() + ")")
        ->required();
    command
        ->add_option(
            "--format", options.format,
            "table (the columns above, aligned) or irace (irace's parameter file, as tuning/tune.sh gives it to "
            "irace) (default table)")
        ->check(CLI::IsMember({"table", "irace"}))
        ->type_name("FORMAT");
    return command;
}

int run_parameters(const parameters_options& options) {
    const program* const prog = find_program(options.program);
    if (prog == nullptr)
        throw bad_input("unknown program '" + options.program + "' (the programs are " + program_names() + ")");
    // The IsMember check admits two formats only, so whatever is not irace here is table.
    const std::string out = options.format == "irace" ? irace_parameters(*prog) : parameter_table(*prog);
    print_whole(out);
    return 0;
}

std::string parameter_table(const program& prog) {
    using row = std::array<std::string, 6>;
    // The headings are a row like the others, so they count in the widths and are padded the same
    // way.
    std::vector<row> rows{{"name", "type", "default", "valid range", "tuning range", "description"}};
    for (const program_parameter& parameter : prog.parameters)
        rows.push_back({std::string(parameter.name), parameter.integral ? "integer" : "real",
                        shortest_decimal(parameter.default_value), range_text(parameter), tuning_text(parameter),
                        std::string(parameter.description)});
    // Starts at zero for the maximum below; the 2 added there is the gap between columns, so
    // "valid range" with its 11 characters makes its column at least 13 wide.
    std::array<std::size_t, 6> widths{};
    for (const row& cells : rows)
        for (std::size_t c = 0; c < cells.size(); ++c) widths[c] = std::max(widths[c], cells[c].size() + 2);
    std::string table;
    for (const row& cells : rows) {
        // The last cell is left out and appended unpadded, so that lines do not end in blanks.
        for (std::size_t c = 0; c + 1 < cells.size(); ++c) table += padded(cells[c], widths[c]);
        table += cells.back() + "\n";
    }
    return table;
}

std::string irace_parameters(const program& prog) {
    std::size_t name_width = 0;
    std::size_t option_width = 0;
    // Measures every program, not just prog, which is what keeps the columns equal from file to
    // file. A parameter named alpha counts 5 + 1 for its name and 10 + 2 for its quoted option.
    for (const program* entry : program_table())
        for (const program_parameter& parameter : entry->parameters) {
            name_width = std::max(name_width, irace_name(parameter).size() + 1);
            option_width = std::max(option_width, irace_option(parameter).size() + 2);
        }
    std::string file = "# " + std::string(prog.name) +
                       "'s parameters for irace: name, the option that sets it, type (r real, i integer), range.\n"
                       "# Written by fsb parameters " +
                       std::string(prog.name) + " --format irace from the program's declarations.\n";
    // The range written is the tuning range, not the valid one: an integer tuned from 1 to 10 ends
    // its line with "i  (1, 10)", a real from 0 to 1 with "r  (0.0, 1.0)".
    for (const program_parameter& parameter : prog.parameters)
        file += padded(irace_name(parameter), name_width) + padded(irace_option(parameter), option_width) +
                (parameter.integral ? "i" : "r") + "  (" + irace_number(parameter, parameter.tuning_lowest) + ", " +
                irace_number(parameter, parameter.tuning_highest) + ")\n";
    return file;
}

}  // namespace fsb

#include "experiment/parameter_options.hpp"

#include <cctype>
#include <optional>

#include "experiment/decimal_number.hpp"
#include "experiment/text_format.hpp"
#include "text/shortest_decimal.hpp"

namespace fsb {

namespace {

// Reads a parameter's value strictly (decimal_number) and checks it against
// the parameter's range. A zero is handed on as "0": -0 is the same setting
// and is recorded as 0, so that a run with -0 is resumed by one with 0.
CLI::Validator parameter_value(const program_parameter& parameter) {
    return CLI::Validator(
        [&parameter](std::string& text) {
            const std::optional<double> value = decimal_number(text);
            if (!value) return "must be a number, not " + text;
            if (const std::string problem = value_problem(parameter, *value); !problem.empty())
                return problem + ", not " + text;
            if (*value == 0.0) text = "0";
            return std::string();
        },
        "VALUE");
}

}  // namespace

std::vector<std::string> add_parameter_options(CLI::App& command, const program& prog, parameter_values& values) {
    std::vector<std::string> names;
    for (std::size_t k = 0; k < prog.parameters.size(); ++k) {
        const program_parameter& parameter = prog.parameters[k];
        const std::string option = "--" + std::string(parameter.name);
        std::string help(parameter.description);
        if (!help.empty()) help[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(help[0])));
        help += " (default ";
        append_shortest(help, parameter.default_value);
        help += ", " + range_text(parameter) + (parameter.integral ? ", a whole number)" : ")");
        command.add_option(option, values[k], help)
            ->transform(parameter_value(parameter))
            ->type_name(parameter.integral ? "N" : "X");
        names.push_back(option);
    }
    return names;
}

}  // namespace fsb

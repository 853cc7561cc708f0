#include "experiment/parameter_options.hpp"

#include <cctype>
#include <cmath>

#include "text/shortest_decimal.hpp"

namespace fsb {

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
            ->check(CLI::Validator(
                [&parameter](std::string& text) {
                    double value = 0.0;
                    if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value))
                        return "must be a number, not " + text;
                    const std::string problem = value_problem(parameter, value);
                    return problem.empty() ? problem : problem + ", not " + text;
                },
                "VALUE"))
            ->type_name(parameter.integral ? "N" : "X");
        names.push_back(option);
    }
    return names;
}

}  // namespace fsb

/*
 * Turns a failed command-line parse into one message, taking the leftover words before the
 * parser's own error. It first finds the commands that were parsed, then looks among the leftovers
 * for an option, which is traced to the programs that own it as a parameter or else to the closest
 * known spelling. If there is none, a command whose subcommands are all programs gets a message
 * listing them. Any other error keeps the parser's text, less a colon.
 */
#include "experiment/parse_error_text.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

namespace fsb {

namespace {

// The optimal string alignment distance: edits and swaps of neighbours,
// the slips of typing.
std::size_t typing_distance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i characters of a and the first j of b; row and
    // column 0 stand for an empty prefix, reached by deletions or insertions alone.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // A swap costs 1 where two substitutions would cost 2: "jbos" against "jobs" gives 1.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// last goes before the final name only: a, b, c with " and " give "a, b and c", and a single name
// stands alone.
std::string joined(const std::vector<std::string>& names, const char* last) {
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k)
        text += (k == 0 ? "" : k + 1 == names.size() ? last : ", ") + names[k];
    return text;
}

// The commands parsed, from the root down to the one the words ended in.
std::vector<const CLI::App*> parsed_chain(const CLI::App& app) {
    // Starts with the root, so the chain is never empty and back() is valid.
    std::vector<const CLI::App*> chain = {&app};
    for (;;) {
        const std::vector<const CLI::App*> parsed =
            chain.back()->get_subcommands([](const CLI::App* sub) { return sub->parsed(); });
        if (parsed.empty()) return chain;
        chain.push_back(parsed.front());
    }
}

const program* program_named(std::span<const program* const> programs, const std::string& name) {
    for (const program* entry : programs)
        if (entry->name == name) return entry;
    return nullptr;
}

std::string unknown_option_text(const std::string& option, const std::vector<const CLI::App*>& chain,
                                std::span<const program* const> programs) {
    const program* own = nullptr;
    // A later match replaces an earlier one, so the deepest command named after a program decides.
    for (const CLI::App* command : chain)
        if (const program* entry = program_named(programs, command->get_name())) own = entry;
    std::vector<std::string> owners;
    for (const program* entry : programs)
        for (const program_parameter& parameter : entry->parameters)
            if (option == "--" + std::string(parameter.name)) owners.emplace_back(entry->name);
    if (!owners.empty()) {
        const std::string whose = option + " is a parameter of " + joined(owners, " and ");
        // With no program chosen, or one that does take the option, the name is right and only its
        // place is wrong.
        if (own == nullptr || std::find(owners.begin(), owners.end(), own->name) != owners.end())
            return whose + ": give it after the program's name";
        std::vector<std::string> own_parameters;
        for (const program_parameter& parameter : own->parameters)
            own_parameters.push_back("--" + std::string(parameter.name));
        return whose + "; " + std::string(own->name) + "'s parameters are " + joined(own_parameters, ", ");
    }
    const std::string_view typed = std::string_view(option).substr(option.find_first_not_of('-'));
    std::string nearest;
    std::size_t best = 0;
    for (const CLI::App* command : chain)
        for (const CLI::Option* candidate : command->get_options())
            for (const std::string& name : candidate->get_lnames()) {
                // A beginning typed counts as the nearest of all.
                const std::size_t distance =
                    typed.size() >= 3 && name.rfind(typed, 0) == 0 ? 0 : typing_distance(typed, name);
                // The allowance grows with the length typed: one slip from 3 characters, two from
                // 6, so short words don't match at random. On a tie the first candidate stays, and
                // the chain runs from the root down.
                if (distance <= 2 && distance * 3 <= typed.size() && (nearest.empty() || distance < best)) {
                    nearest = "--" + name;
                    best = distance;
                }
            }
    if (nearest.empty()) return "unknown option " + option + " (see --help)";
    return "unknown option " + option + "; did you mean " + nearest + "?";
}

}  // namespace

std::string parse_error_text(const CLI::App& app, const CLI::ParseError& error,
                             std::span<const program* const> programs) {
    const std::vector<const CLI::App*> chain = parsed_chain(app);
    // An option that is none leads to whatever CLI11 reports after it (a
    // value missing, an option required): it is the fault to name.
    const std::vector<std::string> left = app.remaining(true);
    // A dash before a digit is taken for a negative number, not an option. "--jbos=4" is looked up
    // as "--jbos".
    for (const std::string& word : left)
        if (word.size() > 1 && word[0] == '-' && (word[1] < '0' || word[1] > '9'))
            return unknown_option_text(word.substr(0, word.find('=')), chain, programs);
    // A command of programs (fsb solve) whose program is missing, or is a
    // word that names none.
    const std::vector<const CLI::App*> commands = chain.back()->get_subcommands([](const CLI::App*) { return true; });
    const auto is_program = [&](const CLI::App* sub) { return program_named(programs, sub->get_name()) != nullptr; };
    // all_of holds for an empty range, so a command without subcommands must be ruled out first.
    if (!commands.empty() && std::all_of(commands.begin(), commands.end(), is_program)) {
        std::vector<std::string> names;
        for (const program* entry : programs) names.emplace_back(entry->name);
        if (!left.empty()) return "unknown program '" + left.front() + "'; the programs are " + joined(names, ", ");
        if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr)
            return "give the program to run; the programs are " + joined(names, ", ");
    }
    // "--jobs: must be from 1 to ..." reads as "--jobs must be from 1 to ...".
    std::string text = error.what();
    const std::size_t colon = text.find(": must be ");
    // The colon goes only when the text before it is a single word starting with a dash; other
    // messages stay as they are.
    if (text.rfind("-", 0) == 0 && colon != std::string::npos && text.find(' ') > colon) text.erase(colon, 1);
    return text;
}

}  // namespace fsb

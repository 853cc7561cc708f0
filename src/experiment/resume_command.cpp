#include "experiment/resume_command.hpp"

#include <algorithm>

namespace fsb {

namespace {

// Words made only of these need no quotes; anything else is put in single
// quotes, inside which only the single quote itself needs care.
bool plain_word(const std::string& word) {
    return !word.empty() &&
           word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_./:=,+-@%") ==
               std::string::npos;
}

std::string quoted(const std::string& word) {
    if (plain_word(word)) return word;
    std::string text = "'";
    for (const char c : word) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

}  // namespace

std::string resume_command(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + quoted(word);
    if (std::find(words.begin(), words.end(), "--resume") == words.end()) text += " --resume";
    return text;
}

}  // namespace fsb

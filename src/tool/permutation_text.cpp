/*
 * Reads the text in one pass from left to right, checking each word for digits, range and
 * repetition before it is stored. The jobs gather in a local vector that replaces the caller's
 * only after the last check, which is how a failure leaves sequence unchanged.
 */
#include "tool/permutation_text.hpp"

#include <charconv>
#include <cstdint>
#include <utility>

namespace fsb {

namespace {

// Runs of separators count as one, so "3, 1" holds two words and no empty one between them.
bool is_separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; }

// Longer words are cut in messages, so that a message stays one short line.
constexpr std::size_t SHOWN_LENGTH = 24;

std::string cut(std::string_view word) {
    return std::string(word.substr(0, SHOWN_LENGTH)) + (word.size() > SHOWN_LENGTH ? "..." : "");
}

}  // namespace

bool parse_permutation(std::string_view text, const instance& inst, std::vector<job_t>& sequence,
                       std::string& problem) {
    const position_t n = inst.jobs();
    std::vector<job_t> read;
    std::vector<bool> seen(static_cast<std::size_t>(n), false);
    for (std::size_t at = 0; at < text.size();) {
        if (is_separator(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !is_separator(text[end])) ++end;
        const std::string_view word = text.substr(at, end - at);
        at = end;
        // Refuses signs and points before the conversion, because from_chars would read "1.5" as 1
        // and stop without an error.
        if (word.find_first_not_of("0123456789") != std::string_view::npos) {
            problem = "'" + cut(word) + "' is not a job number";
            return false;
        }
        // Any job fits in 9 digits; a longer word is out of range, not garbage.
        std::int64_t job = n;
        // A longer word skips the conversion and keeps the preset n, which the range check below
        // refuses. Leading zeros do no harm: "007" is job 7.
        if (word.size() <= 9) std::from_chars(word.data(), word.data() + word.size(), job);
        if (job >= n) {
            problem =
                "job " + cut(word) + " is not a job of " + inst.name() + " (jobs 0 to " + std::to_string(n - 1) + ")";
            return false;
        }
        if (seen[static_cast<std::size_t>(job)]) {
            problem = "job " + std::to_string(job) + " appears twice";
            return false;
        }
        seen[static_cast<std::size_t>(job)] = true;
        read.push_back(static_cast<job_t>(job));
    }
    // The jobs read are distinct and in range, so fewer than n means an unseen one exists and the
    // scan below stops before n. For 4 jobs, "0 3 1" reports job 2 missing, 3 of 4 given.
    if (read.size() < static_cast<std::size_t>(n)) {
        position_t missing = 0;
        while (seen[static_cast<std::size_t>(missing)]) ++missing;
        problem = "job " + std::to_string(missing) + " is missing: " + std::to_string(read.size()) + " of the " +
                  std::to_string(n) + " jobs of " + inst.name() + " given";
        return false;
    }
    sequence = std::move(read);
    return true;
}

}  // namespace fsb

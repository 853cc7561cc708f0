/*
 * Turns the text of a job sequence into job indices in two passes. The first splits the text into
 * words of digits and judges the commas; the second gives each word its value and applies the
 * caller's own rule, either a full permutation of an instance or just a given count of numbers.
 * Results are built in a local vector and moved to the caller's at the very end, so a failed call
 * changes only the problem text.
 */
#include "instances/permutation_text.hpp"

#include <charconv>
#include <cstdint>
#include <limits>
#include <utility>

namespace fsb {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_separator(char c) { return is_blank(c) || c == ','; }

// Longer words are cut in messages, so that a message stays one short line.
constexpr std::size_t SHOWN_LENGTH = 24;

std::string cut(std::string_view word) {
    return std::string(word.substr(0, SHOWN_LENGTH)) + (word.size() > SHOWN_LENGTH ? "..." : "");
}

// The number a word of digits writes; any job fits in 9 digits, so a longer
// word is out of range (its value is then one above every job index).
std::int64_t word_value(std::string_view word) {
    std::int64_t value = std::int64_t{std::numeric_limits<job_t>::max()} + 1;
    // The result of from_chars needs no check: job_words lets through only non-empty words of
    // digits, and 9 digits fit in 64 bits.
    if (word.size() <= 9) std::from_chars(word.data(), word.data() + word.size(), value);
    return value;
}

// The words of text in the syntax above, each all digits; false with
// problem for the first fault.
bool job_words(std::string_view text, std::vector<std::string_view>& words, std::string& problem) {
    // A comma is allowed once after each number.
    bool comma_allowed = false;
    // Each branch moves the position on itself. Blanks leave comma_allowed as it is, so "2 , 16"
    // passes while "2,,16" and "2, ,16" fail.
    for (std::size_t at = 0; at < text.size();) {
        if (is_blank(text[at])) {
            ++at;
            continue;
        }
        if (text[at] == ',') {
            if (!comma_allowed) {
                problem = words.empty() ? "a comma before the first job number"
                                        : "two commas with no job number between them";
                return false;
            }
            comma_allowed = false;
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && !is_separator(text[end])) ++end;
        const std::string_view word = text.substr(at, end - at);
        at = end;
        // Refusing signs here keeps every value at 0 or more, which parse_permutation relies on
        // when it indexes by job.
        if (word.find_first_not_of("0123456789") != std::string_view::npos) {
            problem = "'" + cut(word) + "' is not a job number";
            return false;
        }
        // The words are views into text, valid only as long as its characters are.
        words.push_back(word);
        comma_allowed = true;
    }
    // Text with no words at all also succeeds; the callers judge the count.
    return true;
}

}  // namespace

bool parse_permutation(std::string_view text, const instance& inst, std::vector<job_t>& sequence,
                       std::string& problem) {
    const position_t n = inst.jobs();
    std::vector<std::string_view> words;
    if (!job_words(text, words, problem)) return false;
    std::vector<job_t> read;
    std::vector<bool> seen(static_cast<std::size_t>(n), false);
    for (const std::string_view word : words) {
        const std::int64_t job = word_value(word);
        // Must come before the lookup in seen, which has just n entries.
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
    // With repeats and outside jobs already refused, n numbers are exactly a permutation. For n =
    // 4, "0 1 3" leaves 3 numbers and reports job 2 missing.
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

bool parse_job_numbers(std::string_view text, position_t count, std::vector<job_t>& jobs, std::string& problem) {
    std::vector<std::string_view> words;
    if (!job_words(text, words, problem)) return false;
    // The count is judged before any value, so a wrong count is reported even when a number is
    // also too large.
    if (words.size() != static_cast<std::size_t>(count)) {
        problem = std::to_string(words.size()) + " job numbers for " + std::to_string(count) + " jobs";
        return false;
    }
    std::vector<job_t> read;
    read.reserve(words.size());
    for (const std::string_view word : words) {
        const std::int64_t job = word_value(word);
        // Guards the narrowing cast below; repeated jobs pass.
        if (job > std::numeric_limits<job_t>::max()) {
            problem = "job " + cut(word) + " is above every job index (at most " +
                      std::to_string(std::numeric_limits<job_t>::max()) + ")";
            return false;
        }
        read.push_back(static_cast<job_t>(job));
    }
    jobs = std::move(read);
    return true;
}

}  // namespace fsb

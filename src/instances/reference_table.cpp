/*
 * Turns a CSV text of names and flowtimes into entries in file order, stopping at the first fault
 * with a thrown reference_error. The file reader loads the whole file into one string and hands it
 * to the text reader, which walks it line by line through views into that string. Names are copied
 * into the entries, so the result does not depend on the text afterwards.
 */
#include "instances/reference_table.hpp"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <unordered_map>

namespace fsb {

namespace {

constexpr std::string_view HEADER_NAME = "name";
constexpr std::string_view HEADER_FLOWTIME = "flowtime";
// Longer found texts are cut, so that a message stays one short line.
constexpr std::size_t SHOWN_LENGTH = 40;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// Quotes a found text for a message. Bytes outside printable ASCII become '?', so control
// characters cannot break the line, and the cut counts bytes, not characters.
std::string shown(std::string_view text) {
    if (text.empty()) return "nothing";
    std::string out = "\"";
    for (const char c : text.substr(0, SHOWN_LENGTH)) {
        const auto byte = static_cast<unsigned char>(c);
        out += byte < 0x20 || byte >= 0x7f ? '?' : c;
    }
    return out + (text.size() > SHOWN_LENGTH ? "...\"" : "\"");
}

}  // namespace

std::vector<reference_entry> read_reference_text(std::string_view text, const std::string& file) {
    std::vector<reference_entry> entries;
    std::unordered_map<std::string, std::int64_t> line_of;
    // Spreadsheets save CSV with a byte order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    bool first = true;
    std::int64_t number = 0;
    // The bound is inclusive, so a last line without a newline is read like the others. For
    // "a,1\n" (size 4) the second pass starts at 4, sees an empty line, and sets start to 5, which
    // ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trimmed(text.substr(start, end - start));
        // Counted before blank lines are skipped, so numbers match the lines of the file.
        ++number;
        start = end + 1;
        if (line.empty()) continue;
        // Throws, so the code after each check may rely on what was checked.
        const auto fail = [&](const std::string& what) {
            throw reference_error(file + ":" + std::to_string(number) + ": " + what);
        };
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos || line.find(',', comma + 1) != std::string_view::npos)
            fail("expected two fields, name,flowtime, found " + shown(line));
        const std::string_view name = trimmed(line.substr(0, comma));
        const std::string_view value = trimmed(line.substr(comma + 1));
        // Only the first non-blank line can be a header; the same text later fails as a flowtime.
        const bool header = first && name == HEADER_NAME && value == HEADER_FLOWTIME;
        first = false;
        if (header) continue;
        if (name.empty()) fail("expected an instance name before the comma, found nothing");
        flowtime_t flowtime = 0;
        // The stop pointer must reach the end of the field: "12x" parses as 12 but stops at the x
        // and is refused. Too large a number is reported through error.
        const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), flowtime);
        if (value.empty() || error != std::errc{} || stop != value.data() + value.size() || flowtime < 0)
            fail("expected a reference flowtime for " + std::string(name) + " (a whole number from 0 to " +
                 std::to_string(std::numeric_limits<flowtime_t>::max()) + "), found " + shown(value));
        // emplace leaves an existing name untouched, so on a duplicate earlier still holds the
        // line of its first occurrence.
        const auto [earlier, fresh] = line_of.emplace(std::string(name), number);
        if (!fresh)
            fail("expected each name once, found " + std::string(name) + " again (first at line " +
                 std::to_string(earlier->second) + ")");
        entries.push_back({std::string(name), flowtime, number});
    }
    return entries;
}

std::vector<reference_entry> read_reference_file(const std::string& path) {
    std::error_code error;
    // With the error code overload a missing path does not throw here; it goes on to the open
    // below, which reports it.
    if (std::filesystem::is_directory(path, error)) throw reference_error(path + ": is a directory, expected a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw reference_error(path + ": cannot be read: " + std::strerror(errno));
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw reference_error(path + ": cannot be read: " + std::strerror(errno));
    return read_reference_text(text, path);
}

}  // namespace fsb

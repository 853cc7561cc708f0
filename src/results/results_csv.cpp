/*
 * Turns the text of a results file into rows that know their columns. read_results_file loads the
 * bytes and results_of_text walks them line by line, sorting each into blank, header, torn or row.
 * A row points at the results_columns in force when it was met, and its fields are looked up by
 * name through that pointer. Any line that fits no layout stops the reading with a results_error
 * naming file and line. header_line_of stands apart and looks at the start of a file only.
 */
#include "results/results_csv.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "results/results_table.hpp"

namespace fsb {

namespace {

std::string located(const std::string& file, int line, const std::string& what_differs) {
    return file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what_differs;
}

// The fields of a line; none for an unterminated quote.
std::optional<std::vector<std::string>> csv_fields(std::string_view line) {
    // Starts with one field, so an empty line has one empty field and a trailing comma adds
    // another.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes commas are text and a doubled quote stands for one. The line
            // a,"b,""c""", gives three fields: a, then b,"c" and then an empty one.
            if (c != '"')
                fields.back() += c;
            else if (i + 1 < line.size() && line[i + 1] == '"')
                fields.back() += line[++i];
            else
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    if (quoted) return std::nullopt;
    return fields;
}

// A column name: a lower-case letter, then letters, digits and '_'. A row
// always holds a number, so it is never taken for a header.
bool is_column_name(const std::string& field) {
    if (field.empty() || field[0] < 'a' || field[0] > 'z') return false;
    for (const char c : field)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Splits at commas with no regard for quotes, which is enough for the fixed headers it is given.
// "a,b" gives a and b.
std::vector<std::string> names_of(std::string_view header) {
    std::vector<std::string> names;
    for (std::size_t start = 0;;) {
        const std::size_t comma = header.find(',', start);
        names.emplace_back(
            header.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return names;
        start = comma + 1;
    }
}

}  // namespace

results_error::results_error(const std::string& file, int line, const std::string& what_differs)
    : std::runtime_error(located(file, line, what_differs)), file_(file), line_(line), what_differs_(what_differs) {}

int results_columns::place(std::string_view name) const {
    // The first match wins if a header repeats a name.
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return -1;
}

std::string_view results_line::operator[](std::string_view column) const {
    // A missing column and an empty field both give an empty view; has() tells them apart. The
    // index is in range because results_of_text admits a row only when its count of fields equals
    // its columns'. The view points into this row's fields and must not outlive them.
    const int at = columns->place(column);
    return at < 0 ? std::string_view() : std::string_view(fields[static_cast<std::size_t>(at)]);
}

results_file results_of_text(const std::string& path, std::string_view text) {
    results_file file;
    file.path = path;
    // Rows keep pointers to elements of file.headers. That is a deque because appending to one
    // leaves its elements where they are; a vector would move them and leave earlier rows pointing
    // at nothing.
    const results_columns* columns = nullptr;  // of the last header; none before the first
    // The layouts rows before any header fall back on, by their count of
    // fields.
    const results_columns* current = nullptr;
    const results_columns* stepless = nullptr;
    const results_columns* parameterless = nullptr;
    const results_columns* older = nullptr;
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        const bool torn = end == std::string_view::npos;
        if (torn) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // After a torn line this lies past the end of text, which ends the loop.
        start = end + 1;
        // Counted before blank lines are skipped, so that the numbers match the lines of the file
        // itself.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        std::optional<std::vector<std::string>> fields = csv_fields(line);
        if (!fields) throw results_error(path, number, "a quoted field is not closed");
        // Past the first line only a header met before or one of the
        // programs' is a header, so that a stray line of words is a row.
        bool header = true;
        for (const std::string& field : *fields) header = header && is_column_name(field);
        // The first line with content needs only to look like a header. Later, a line of words
        // such as "abc,def" must be a known layout or repeat an earlier header, and otherwise goes
        // on to be checked as a row.
        if (header && (columns != nullptr || !file.rows.empty()) && !header_layout(line)) {
            bool met = false;
            for (const results_columns& known : file.headers)
                met = met || (known.line() > 0 && known.names() == *fields);
            header = met;
        }
        if (header) {
            // True only for a header ahead of every row; one that follows headerless rows does not
            // set it.
            if (file.rows.empty() && columns == nullptr) file.has_header = true;
            columns = &file.headers.emplace_back(std::move(*fields), number);
            continue;
        }
        // The programs end every row with a line break: a last line without
        // one is a write cut short, which a resumed run removes.
        if (torn) {
            file.warnings.push_back(file.where(number) +
                                    ": the last row has no line break (a write cut short); skipped");
            break;
        }
        const results_columns* of_row = columns;
        if (of_row == nullptr) {
            // Added once, at the first row without a header, so a file that begins with a header
            // never lists these layouts.
            if (current == nullptr) {
                current = &file.headers.emplace_back(names_of(RESULTS_HEADER), 0);
                stepless = &file.headers.emplace_back(names_of(STEPLESS_RESULTS_HEADER), 0);
                parameterless = &file.headers.emplace_back(names_of(PARAMETERLESS_RESULTS_HEADER), 0);
                older = &file.headers.emplace_back(names_of(OLDER_RESULTS_HEADER), 0);
            }
            // Such a row has no names to go by, so its number of fields alone picks the layout,
            // row by row.
            for (const results_columns* layout : {current, stepless, parameterless, older})
                if (fields->size() == layout->names().size()) of_row = layout;
            if (of_row == nullptr)
                throw results_error(path, number,
                                    "expected " + std::to_string(current->names().size()) + " fields (or the " +
                                        std::to_string(stepless->names().size()) + ", " +
                                        std::to_string(parameterless->names().size()) + " or " +
                                        std::to_string(older->names().size()) + " of older headers), found " +
                                        std::to_string(fields->size()));
        } else if (fields->size() != of_row->names().size()) {
            throw results_error(path, number,
                                "expected " + std::to_string(of_row->names().size()) +
                                    " fields as in the header, found " + std::to_string(fields->size()));
        }
        // The fields are moved out last, after the checks and messages that still need their
        // count.
        file.rows.push_back(results_line{number, std::move(*fields), of_row});
    }
    return file;
}

results_file read_results_file(const std::string& path, bool missing_is_empty) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Only a file that does not exist may pass as empty. One that exists but cannot be opened,
        // for want of permission for instance, is still an error.
        if (missing_is_empty && errno == ENOENT) return results_of_text(path, {});
        throw results_error(path, 0, std::string("cannot be read: ") + std::strerror(errno));
    }
    std::stringstream whole;
    whole << in.rdbuf();
    if (in.bad()) throw results_error(path, 0, std::string("cannot be read: ") + std::strerror(errno));
    return results_of_text(path, whole.str());
}

std::string header_line_of(const std::string& path) {
    // Bounds the read: a first line with no break within 4096 bytes comes back cut at that length.
    constexpr std::streamsize LONGEST_HEADER = 4096;
    std::ifstream in(path, std::ios::binary);
    std::string first(static_cast<std::size_t>(LONGEST_HEADER), '\0');
    if (!in) return {};
    in.read(first.data(), LONGEST_HEADER);
    // A file shorter than the buffer makes read fail at its end, yet gcount still tells how many
    // bytes arrived; the rest is dropped.
    first.resize(static_cast<std::size_t>(in.gcount()));
    // With no line break found, find gives npos and the whole text is kept.
    first = first.substr(0, first.find('\n'));
    if (!first.empty() && first.back() == '\r') first.pop_back();
    return first;
}

}  // namespace fsb

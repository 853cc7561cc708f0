#pragma once
// The one reader of results files, which every command that reads them goes
// through (summaries, resumed runs, fsb evaluate and gantt): the lines of a
// file with their numbers, each row's fields by column name.
//
// A line ends at '\n' (a '\r' before it is dropped); blank lines hold
// nothing. The first line is a header when its every field is a column
// name, and so is any later line that repeats a header met before or is one
// of the programs' headers: it names the columns of the rows after it, so
// that files joined with their headers read as they were written. Rows before any header take the columns of the
// layout of their count of fields. A field in
// double quotes may hold commas and doubled quotes. A last line without its
// line break was cut short while it was written (a crash, a full disk): it
// is skipped with a warning.

#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fsb {

// What is wrong with a results file, and where: line 0 for the file as a
// whole. what() is "FILE:LINE: what differs", or "FILE: what differs".
class results_error : public std::runtime_error {
public:
    results_error(const std::string& file, int line, const std::string& what_differs);

    const std::string& file() const { return file_; }
    int line() const { return line_; }
    const std::string& what_differs() const { return what_differs_; }

private:
    std::string file_;
    int line_;
    std::string what_differs_;
};

// The columns a header names, in order.
class results_columns {
public:
    results_columns(std::vector<std::string> names, int line) : names_(std::move(names)), line_(line) {}
    const std::vector<std::string>& names() const { return names_; }
    // The header's line, 0 for a layout that rows without a header take.
    int line() const { return line_; }
    // The place of a column, or -1 when there is none of that name.
    int place(std::string_view name) const;

private:
    std::vector<std::string> names_;
    int line_;
};

struct results_line {
    int number;  // 1-based
    std::vector<std::string> fields;
    const results_columns* columns;  // as many as fields

    bool has(std::string_view column) const { return columns->place(column) >= 0; }
    // The field of a column; empty when there is no such column.
    std::string_view operator[](std::string_view column) const;
};

struct results_file {
    std::string path;
    std::deque<results_columns> headers;  // every header met, and the layouts rows fell back on
    std::vector<results_line> rows;
    std::vector<std::string> warnings;  // one line each, naming FILE:LINE
    bool has_header = false;            // the file begins with a header line

    // "FILE:LINE".
    std::string where(int line) const { return path + ":" + std::to_string(line); }
};

// The rows of text as the reader takes them from a file of that path.
// Throws results_error for a quoted field left open, a row whose count of
// fields is not its header's (or, before any header, that of neither
// layout).
results_file results_of_text(const std::string& path, std::string_view text);

// Reads a file (a missing one as empty when missing_is_empty). Throws
// results_error when it cannot be read, and as results_of_text does.
results_file read_results_file(const std::string& path, bool missing_is_empty = false);

// The first line of the file at path without its line end, read no further
// than a header can be long (a device such as /dev/full never ends); empty
// when the file cannot be read.
std::string header_line_of(const std::string& path);

}  // namespace fsb

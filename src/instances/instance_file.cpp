/*
 * Reads instances from text files in two layouts, one row per machine or one row per job, and
 * writes them back in either. A path list is expanded to files, each file is loaded whole, and
 * text_reader splits it into non-blank lines, settles the layout and builds the instances, which
 * own their data. Every fault found in a text is thrown as an instance_file_error that starts with
 * file and line, and the checks are ordered to report the earliest fault. Names come from the file
 * names, so reading several files ends with a check that no two instances share one.
 */
#include "instances/instance_file.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <limits>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "instances/utf8_text.hpp"

namespace fsb {

namespace {

// Widest values the target types hold. Fields are parsed in 64 bits and compared with these before
// any cast, so a large number is refused and never wraps.
constexpr std::int64_t MAX_TIME = std::numeric_limits<proc_time_t>::max();
constexpr std::int64_t MAX_MACHINES = std::numeric_limits<position_t>::max();
// Longer found texts are cut, so that a message stays one short line.
constexpr std::size_t SHOWN_LENGTH = 40;

// A carriage return counts as blank, so lines ending in "\r\n" read like those ending in "\n". The
// newline itself is left out because scan has already split on it.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// One line holding something other than blanks.
struct text_line {
    std::int64_t number;  // from 1
    // A view into the text given to text_reader, without the newline but with any blanks around
    // the fields.
    std::string_view text;
    std::int64_t fields;  // blank-separated
    bool title;           // starts with a letter: one of the text lines of Taillard's files
};

// The fields of one line, in order; an empty view past the last.
class field_reader {
public:
    explicit field_reader(std::string_view text) : rest_(text) {}
    // Past the last field begin and end both reach the end of rest_, so the result is empty
    // however often it is called. integer_value turns that into none, so callers need no separate
    // end test.
    std::string_view next() {
        std::size_t begin = 0;
        while (begin < rest_.size() && is_blank(rest_[begin])) ++begin;
        std::size_t end = begin;
        while (end < rest_.size() && !is_blank(rest_[end])) ++end;
        const std::string_view field = rest_.substr(begin, end - begin);
        rest_.remove_prefix(end);
        return field;
    }

private:
    std::string_view rest_;
};

// The value of a field that writes an integer in 64 bits, none otherwise.
std::optional<std::int64_t> integer_value(std::string_view field) {
    if (field.empty()) return std::nullopt;
    std::int64_t value = 0;
    const char* end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, value);
    // The number must fill the field: "12x" stops early and "99999999999999999999" is out of
    // range, so both give none. from_chars takes no leading plus sign or blank either, so "+5" is
    // refused too.
    if (error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

// Unlike integer_value this sets no limit on the size, so a number too large for 64 bits still
// counts as one. A lone "-" does not, because at least one digit must follow the sign.
bool writes_integer(std::string_view field) {
    const std::size_t first = !field.empty() && field[0] == '-' ? 1 : 0;
    return field.size() > first && std::all_of(field.begin() + first, field.end(), is_digit);
}

// A found text as a message shows it: an integer as written, anything else
// quoted, with bytes that would break the line escaped.
std::string shown(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    // A 25-digit number is shown bare although it fits no integer type; one of 41 digits falls
    // through and is quoted and cut.
    if (writes_integer(text) && text.size() <= SHOWN_LENGTH) return std::string(text);
    std::string out = "\"";
    // The cut counts bytes of the input, before escaping, so the result can be longer than
    // SHOWN_LENGTH. Bytes from 0x7f up are escaped one by one, so cutting inside a UTF-8 character
    // does no harm.
    for (const char c : text.substr(0, SHOWN_LENGTH)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            constexpr char HEX[] = "0123456789abcdef";
            out += "\\x";
            // High half of the byte first, then the low half: a tab, 9, becomes \x09.
            out += HEX[byte >> 4];
            out += HEX[byte & 15];
        } else {
            out += c;
        }
    }
    if (text.size() > SHOWN_LENGTH) out += "...";
    out += '"';
    return out;
}

std::string count_of(std::int64_t count, const char* thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// Made by read_size alone, which has checked both values: each is at least 1 and within its limit,
// so code taking a size need not test for zero.
struct instance_size {
    position_t jobs;
    position_t machines;
};

// The text of one file as its non-blank lines, and the instances read from
// them.
class text_reader {
public:
    text_reader(std::string_view text, const std::string& file, const std::string& base_name)
        : file_(file), base_name_(base_name) {
        // The scan finishes before anything is judged, so read can rely on the complete line list,
        // the number of text lines and the end line.
        scan(text);
    }

    std::vector<instance> read(std::optional<instance_file_format> forced) const {
        if (lines_.empty()) fail(end_line_, "expected a first line \"jobs machines\", found an empty file");
        // The first line decides the route. A text line leads to read_distributed, five numbers
        // mean machine rows, and two numbers leave the layout open. A forced vrf accepts just the
        // two-number line, while a forced taillard allows all three.
        const text_line& first = lines_.front();
        if (forced == instance_file_format::vrf && (first.title || first.fields != 2))
            fail(first.number, "expected \"jobs machines\" (2 numbers), found " +
                                   (first.title ? shown(first.text) : count_of(first.fields, "number")));
        if (first.title) return read_distributed();
        if (first.fields != 2 && first.fields != 5)
            fail(first.number, "expected \"jobs machines\" (2 numbers, or 5 with the seed and bounds), found " +
                                   count_of(first.fields, "number"));
        const instance_size size = read_size(first);
        const std::span<const text_line> rows = std::span(lines_).subspan(1);
        // A forced format wins over the field count, and detect is asked last, so it sees only
        // files that start with two numbers and came without a forced format.
        const instance_file_format format = forced              ? *forced
                                            : first.fields == 5 ? instance_file_format::taillard
                                                                : detect(rows, size);
        std::vector<instance> read;
        read.push_back(make_instance(
            base_name_, size,
            format == instance_file_format::taillard ? read_machine_rows(rows, size, false) : read_job_rows(rows, size),
            first.number));
        return read;
    }

private:
    // Blank lines are dropped but still counted, so reported numbers match what an editor shows.
    // Whether the text ends in a newline makes no difference: both "a" and "a\n" leave the end
    // line at 2.
    void scan(std::string_view text) {
        std::int64_t number = 1;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view line = text.substr(start, end - start);
            std::int64_t fields = 0;
            char first = '\0';
            for (std::size_t i = 0; i < line.size(); ++i)
                if (!is_blank(line[i]) && (i == 0 || is_blank(line[i - 1]))) {
                    // Each field is counted at its first character, the one at the line start or
                    // after a blank. The first of these tells a text line from a row of numbers.
                    if (fields++ == 0) first = line[i];
                }
            if (fields > 0) {
                lines_.push_back({number, line, fields, is_letter(first)});
                // Adds 1 for a text line and 0 for any other; read_distributed uses the sum to see
                // whether the file holds several instances.
                titles_ += lines_.back().title;
            }
            start = end + 1;
            ++number;
        }
        // Where something missing at the end is reported: the line after the last.
        end_line_ = number;
    }

    // Built as soon as it is read, so that a refusal of its data (reported
    // at the line of its size) comes before any fault further on.
    instance make_instance(std::string name, instance_size size, std::vector<proc_time_t> times,
                           std::int64_t line) const {
        try {
            // The constructor knows neither file nor line, so its refusal is caught and thrown
            // again through fail with both in front. fail never returns, which is why nothing
            // follows the catch.
            return instance(std::move(name), size.jobs, size.machines, std::move(times));
        } catch (const instance_error& refused) {
            fail(line, refused.what());
        }
    }

    [[noreturn]] void fail(std::int64_t line, const std::string& what) const {
        throw instance_file_error(file_ + ":" + std::to_string(line) + ": " + what);
    }

    // Together with line_number this describes position i even when it lies past the last line.
    // The message then says "the end of the file" and carries the end line as its number.
    std::string found_line(std::span<const text_line> lines, std::size_t i) const {
        return i < lines.size() ? shown(lines[i].text) : "the end of the file";
    }
    std::int64_t line_number(std::span<const text_line> lines, std::size_t i) const {
        return i < lines.size() ? lines[i].number : end_line_;
    }

    // "jobs machines", optionally followed by the seed and the two bounds,
    // which are checked and dropped.
    instance_size read_size(const text_line& line) const {
        // The caller must have checked that the line has 2 or 5 fields; the count is not tested
        // again here.
        field_reader fields(line.text);
        const std::string_view jobs_field = fields.next();
        const std::optional<std::int64_t> jobs = integer_value(jobs_field);
        if (!jobs || *jobs < 1 || *jobs > MAX_INSTANCE_JOBS)
            fail(line.number, "expected a number of jobs from 1 to " + std::to_string(MAX_INSTANCE_JOBS) + ", found " +
                                  shown(jobs_field));
        const std::string_view machines_field = fields.next();
        const std::optional<std::int64_t> machines = integer_value(machines_field);
        if (!machines || *machines < 1 || *machines > MAX_MACHINES)
            fail(line.number, "expected a number of machines from 1 to " + std::to_string(MAX_MACHINES) + ", found " +
                                  shown(machines_field));
        // These three need only be integers: no range or order is demanded, and a negative bound
        // passes.
        if (line.fields == 5)
            for (const char* what : {"the initial seed", "the upper bound", "the lower bound"}) {
                const std::string_view field = fields.next();
                if (!integer_value(field))
                    fail(line.number, std::string("expected ") + what + " (an integer), found " + shown(field));
            }
        return {static_cast<position_t>(*jobs), static_cast<position_t>(*machines)};
    }

    proc_time_t read_time(std::string_view field, std::int64_t line, std::int64_t job, std::int64_t machine) const {
        // Zero is a valid time. Job and machine are passed in just for the message and count from
        // 0, as in the rest of the program.
        const std::optional<std::int64_t> time = integer_value(field);
        if (!time || *time < 0 || *time > MAX_TIME)
            fail(line, "expected a processing time from 0 to " + std::to_string(MAX_TIME) + " for job " +
                           std::to_string(job) + " on machine " + std::to_string(machine) + ", found " + shown(field));
        return static_cast<proc_time_t>(*time);
    }

    // Whether a row reads like a VRF job row: 2 x machines numbers with the
    // machine numbers 0, 1, .. at the even places.
    static bool has_machine_numbers(const text_line& row, std::int64_t machines) {
        if (row.fields != 2 * machines) return false;
        field_reader fields(row.text);
        for (std::int64_t k = 0; k < machines; ++k) {
            // An empty optional differs from every k, so a word at a machine's place fails just
            // like a wrong number. With 2 machines "0 54 1 83" passes and "54 0 83 1" does not.
            // The times are skipped here and checked later by read_job_rows.
            if (integer_value(fields.next()) != k) return false;
            fields.next();
        }
        return true;
    }

    // A weaker test than has_machine_numbers, for rows whose length may be wrong: it looks at the
    // first two machine numbers alone. With one machine there is no second number, so the field
    // count has to decide.
    static bool starts_like_job_row(const text_line& row, std::int64_t machines) {
        field_reader fields(row.text);
        if (integer_value(fields.next()) != 0) return false;
        if (machines == 1) return row.fields == 2;
        fields.next();
        return integer_value(fields.next()) == 1;
    }

    instance_file_format detect(std::span<const text_line> rows, instance_size size) const {
        const std::int64_t n = size.jobs;
        const std::int64_t m = size.machines;
        const auto r = static_cast<std::int64_t>(rows.size());
        const auto all_rows = [&](auto&& holds) { return std::all_of(rows.begin(), rows.end(), holds); };
        // The machine numbers are the strongest sign, so they are tried before any counts, and a
        // job-row file with jobs missing is still recognised. One machine is left out because the
        // row "0 7" could equally be the times of two jobs. r >= 1 is needed since all_of holds
        // for no rows.
        if (m >= 2 && r >= 1 && all_rows([&](const text_line& row) { return has_machine_numbers(row, m); }))
            return instance_file_format::vrf;
        // The two exact shapes cannot be confused: equal row lengths need n = 2m, and then the row
        // counts m and n differ.
        if (r == m && all_rows([&](const text_line& row) { return row.fields == n; }))
            return instance_file_format::taillard;
        if (r == n && all_rows([&](const text_line& row) { return row.fields == 2 * m; }))
            return instance_file_format::vrf;
        // With no rows nothing favours either layout, so the message offers both. For "20 5" it
        // asks for 5 rows of 20 processing times or 20 rows of 5 machine-time pairs.
        if (r == 0)
            fail(end_line_, "expected " + count_of(m, "row") + " of " + count_of(n, "processing time") +
                                " (one per machine) or " + count_of(n, "row") + " of " +
                                count_of(m, "machine-time pair") + " (one per job), found the end of the file");
        // A file that gets this far fits neither layout and will be refused by the row reader. The
        // choice below just decides which message comes out, so it goes by what most resembles the
        // rows. After "20 5", four rows of 20 numbers count 4 to 0 for machine rows, and the fault
        // becomes the missing row of machine 4.
        const auto rows_of = [&](std::int64_t fields) {
            return std::count_if(rows.begin(), rows.end(), [&](const text_line& row) { return row.fields == fields; });
        };
        const auto machine_wide = rows_of(n);
        const auto job_wide = rows_of(2 * m);
        if (machine_wide != job_wide)
            return machine_wide > job_wide ? instance_file_format::taillard : instance_file_format::vrf;
        // The row lengths were no help, as with "4 2", where both layouts have 4 numbers per row:
        // 4 rows would suggest jobs and 2 rows machines. With 3 rows, or as many jobs as machines,
        // the start of the first row decides.
        if (r == n && r != m) return instance_file_format::vrf;
        if (r == m && r != n) return instance_file_format::taillard;
        return starts_like_job_row(rows.front(), m) ? instance_file_format::vrf : instance_file_format::taillard;
    }

    // Taillard's rows: row k holds the times of jobs 0..jobs-1 on machine k.
    // In the distributed form a text line ends the rows, and whatever follows
    // them belongs to the caller; otherwise the rows must end the file.
    //
    // The counts are checked before anything is allocated, so that a size the
    // file does not hold costs nothing; the values of the rows before a wrong
    // count are checked first, to report the first fault in the file.
    std::vector<proc_time_t> read_machine_rows(std::span<const text_line> rows, instance_size size,
                                               bool distributed) const {
        const std::int64_t n = size.jobs;
        const std::int64_t m = size.machines;
        // One parser for two uses: with an empty store it merely checks the values, with a real
        // one it fills the table. Both therefore report the same faults in the same words.
        const auto read_row = [&](std::size_t k, auto&& store) {
            field_reader fields(rows[k].text);
            for (std::int64_t j = 0; j < n; ++j)
                store(j, read_time(fields.next(), rows[k].number, j, static_cast<std::int64_t>(k)));
        };
        // Without this a wrong count in row 3 would hide a bad number in row 1, and the user would
        // mend the file from back to front.
        const auto check_rows_before = [&](std::size_t bad) {
            for (std::size_t k = 0; k < bad; ++k) read_row(k, [](std::int64_t, proc_time_t) {});
        };
        const std::string expected_row = "expected " + count_of(n, "processing time") + " for machine ";
        for (std::size_t k = 0; k < static_cast<std::size_t>(m); ++k) {
            // The size test has to come first, since rows[k] does not exist past the end. Title
            // lines are singled out in the distributed form alone; elsewhere a text line is
            // treated as a row and fails on its count or its values.
            if (k >= rows.size() || (distributed && rows[k].title)) {
                check_rows_before(k);
                fail(line_number(rows, k), expected_row + std::to_string(k) + ", found " + found_line(rows, k));
            }
            if (rows[k].fields != n) {
                check_rows_before(k);
                fail(rows[k].number, expected_row + std::to_string(k) + ", found " + std::to_string(rows[k].fields));
            }
        }
        // By now m rows of n fields are known to exist, so the table has no more entries than the
        // text has numbers.
        std::vector<proc_time_t> times(static_cast<std::size_t>(n * m));
        // Turns machine rows into the job-major order an instance wants: with 5 machines, the time
        // of job 3 on machine 2 goes to index 3 * 5 + 2 = 17.
        for (std::size_t k = 0; k < static_cast<std::size_t>(m); ++k)
            read_row(k, [&](std::int64_t j, proc_time_t time) { times[static_cast<std::size_t>(j * m) + k] = time; });
        // Extra rows are reported last because they stand after every row whose values have just
        // been read.
        if (!distributed && rows.size() > static_cast<std::size_t>(m))
            fail(rows[m].number,
                 "expected the end of the file after " + count_of(m, "machine row") + ", found " + shown(rows[m].text));
        return times;
    }

    // VRF's rows: row j holds the pairs "k time" of job j, k = 0..machines-1.
    // Counts before values as for Taillard's rows.
    std::vector<proc_time_t> read_job_rows(std::span<const text_line> rows, instance_size size) const {
        const std::int64_t n = size.jobs;
        const std::int64_t m = size.machines;
        const auto read_row = [&](std::size_t j, auto&& store) {
            field_reader fields(rows[j].text);
            for (std::int64_t k = 0; k < m; ++k) {
                const std::string_view machine = fields.next();
                // The machine numbers carry no information beyond their order, so they must run 0,
                // 1, .. without gaps; pairs in another order are refused, not sorted.
                if (integer_value(machine) != k)
                    fail(rows[j].number, "expected machine number " + std::to_string(k) + " for job " +
                                             std::to_string(j) + ", found " + shown(machine));
                store(k, read_time(fields.next(), rows[j].number, static_cast<std::int64_t>(j), k));
            }
        };
        const auto check_rows_before = [&](std::size_t bad) {
            for (std::size_t j = 0; j < bad; ++j) read_row(j, [](std::int64_t, proc_time_t) {});
        };
        const std::string pairs = count_of(m, "machine-time pair");
        for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j) {
            if (j >= rows.size()) {
                check_rows_before(j);
                fail(end_line_, "expected " + pairs + " for job " + std::to_string(j) + ", found the end of the file");
            }
            // For 5 machines a row must hold 10 numbers. Knowing that here lets the row reader
            // call next() without looking for the end.
            if (rows[j].fields != 2 * m) {
                check_rows_before(j);
                fail(rows[j].number, "expected " + pairs + " (" + count_of(2 * m, "number") + ") for job " +
                                         std::to_string(j) + ", found " + count_of(rows[j].fields, "number"));
            }
        }
        std::vector<proc_time_t> times(static_cast<std::size_t>(n * m));
        // Rows are already one per job, so each fills m neighbouring entries and nothing is
        // transposed.
        for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j)
            read_row(j, [&](std::int64_t k, proc_time_t time) { times[j * static_cast<std::size_t>(m) + k] = time; });
        if (rows.size() > static_cast<std::size_t>(n))
            fail(rows[n].number,
                 "expected the end of the file after " + count_of(n, "job row") + ", found " + shown(rows[n].text));
        return times;
    }

    // Taillard's files as distributed: title, sizes, "processing times :",
    // machine rows; as many instances as the file holds.
    std::vector<instance> read_distributed() const {
        const std::span<const text_line> lines(lines_);
        std::vector<instance> read;
        std::size_t i = 0;
        // At the top of each pass i stands where a title line must be. read comes here only when
        // the first line is one, so at least one instance is returned or a fault is thrown.
        while (i < lines.size()) {
            if (!lines[i].title)
                fail(lines[i].number, "expected the end of the file or the title line of another instance, found " +
                                          shown(lines[i].text));
            ++i;
            // The order of the tests matters: lines[i] may be read only once i is known to be
            // inside. The wording of a text line is never compared, just its first letter, so
            // titles may differ between files.
            if (i >= lines.size() || lines[i].title || lines[i].fields != 5)
                fail(line_number(lines, i),
                     "expected the line of jobs, machines, seed, upper and lower bound (5 numbers), found " +
                         (i >= lines.size() || lines[i].title ? found_line(lines, i)
                                                              : count_of(lines[i].fields, "number")));
            const instance_size size = read_size(lines[i]);
            const std::int64_t size_line = lines[i].number;
            ++i;
            // The second text line is what keeps the size line apart from the rows, which are
            // numbers too.
            if (i >= lines.size() || !lines[i].title)
                fail(line_number(lines, i), "expected the line \"processing times :\", found " + found_line(lines, i));
            ++i;
            // Each instance has two text lines: more than two, and the file
            // holds several, known before the first is built.
            std::string name = titles_ > 2 ? base_name_ + "#" + std::to_string(read.size() + 1) : base_name_;
            // The rows are handed over open-ended: read_machine_rows takes the first size.machines
            // lines and fails if a text line or the end comes sooner. Its success is what makes
            // the step over those rows below valid.
            read.push_back(
                make_instance(std::move(name), size, read_machine_rows(lines.subspan(i), size, true), size_line));
            i += static_cast<std::size_t>(size.machines);
        }
        return read;
    }

    // Both strings belong to the caller, as does the text behind lines_, so a reader must not
    // outlive them.
    const std::string& file_;
    const std::string& base_name_;
    std::vector<text_line> lines_;
    std::int64_t titles_ = 0;
    std::int64_t end_line_ = 1;
};

}  // namespace

// The inverse of instance_file_format_named: the two must use the same words.
std::string_view instance_file_format_name(instance_file_format format) {
    return format == instance_file_format::taillard ? "taillard" : "vrf";
}

// Matches exactly, including case; for an unknown word the caller gets none and decides what to
// say.
std::optional<instance_file_format> instance_file_format_named(std::string_view name) {
    if (name == "taillard") return instance_file_format::taillard;
    if (name == "vrf") return instance_file_format::vrf;
    return std::nullopt;
}

std::vector<instance> read_instance_text(std::string_view text, const std::string& file, const std::string& base_name,
                                         std::optional<instance_file_format> forced) {
    // The reader keeps a reference to this local. That holds because the reader is a temporary
    // that is gone before the function returns, and the instances own copies of their names.
    const std::string name = utf8_text(base_name);
    // Refused before the content is read: the file, not its content, is to
    // be changed.
    if (const std::optional<std::string> fault = instance_name_fault(name))
        throw instance_file_error(file + ": the instance name \"" + name + "\" " + *fault + "; rename the file");
    return text_reader(text, file, name).read(forced);
}

std::vector<instance> read_instance_file(const std::filesystem::path& path,
                                         std::optional<instance_file_format> forced) {
    const std::string file = path.string();
    std::error_code error;
    // Taken with an error code so that a problem is reported in the form used here and not as a
    // filesystem exception.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) throw instance_file_error(file + ": no such file");
    // Tested before opening, since on some systems a directory can be opened for reading and fails
    // only at the first read.
    if (std::filesystem::is_directory(status)) throw instance_file_error(file + ": is a directory, expected a file");
    // Binary mode keeps the byte count equal to the file size, which the sized read below relies
    // on; line ends are dealt with as blanks.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw instance_file_error(file + ": cannot be opened for reading");
    std::string text;
    // Pipes and devices have no usable size, so they take the other branch and are read until they
    // end.
    const std::uintmax_t size = std::filesystem::is_regular_file(status) ? std::filesystem::file_size(path, error) : 0;
    if (std::filesystem::is_regular_file(status) && !error) {
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(size));
        // Cut to what arrived: if the file shrank after its size was taken, the zero bytes left by
        // the resize would otherwise reach the parser.
        text.resize(static_cast<std::size_t>(in.gcount()));
    } else {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Tests bad alone, because a short read also sets the fail bit and is acceptable here.
    if (in.bad()) throw instance_file_error(file + ": cannot be read");
    // The stem drops the last extension: "set/ta001.txt" names its instance ta001.
    return read_instance_text(text, file, path.stem().string(), forced);
}

// Keeps the order of the arguments and sorts only within each directory, without entering
// subdirectories. A path given twice appears twice and is caught later by its repeated instance
// name.
std::vector<std::filesystem::path> instance_file_paths(const std::vector<std::filesystem::path>& paths) {
    std::vector<std::filesystem::path> files;
    for (const std::filesystem::path& path : paths) {
        std::error_code error;
        // A path that does not exist is not a directory either, so it is passed on and
        // read_instance_file reports it.
        if (!std::filesystem::is_directory(path, error)) {
            files.push_back(path);
            continue;
        }
        // Holds error by reference, so the message describes the failure at the moment of the
        // call.
        const auto cannot_list = [&] {
            return instance_file_error(path.string() + ": cannot list the directory (" + error.message() + ")");
        };
        std::vector<std::filesystem::path> found;
        std::filesystem::directory_iterator entry(path, error);
        if (error) throw cannot_list();
        for (; entry != std::filesystem::directory_iterator(); entry.increment(error)) {
            if (error) throw cannot_list();
            std::error_code kind_error;
            if (entry->is_regular_file(kind_error)) found.push_back(entry->path());
        }
        // A failed increment turns the iterator into the end one, which leaves the loop as if all
        // were listed. This test keeps a partial listing from being taken for the whole directory.
        if (error) throw cannot_list();
        if (found.empty())
            throw instance_file_error(path.string() + ": expected instance files in the directory, found none");
        // Directory order is unspecified; sorting makes the instance order the same on every run.
        std::sort(found.begin(), found.end(), [](const std::filesystem::path& a, const std::filesystem::path& b) {
            return natural_name_less(a.filename().string(), b.filename().string());
        });
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

std::vector<instance> read_instance_files(const std::vector<std::filesystem::path>& paths,
                                          std::optional<instance_file_format> forced) {
    std::vector<instance> instances;
    // Runs parallel to instances: origins[i] is the file that instances[i] came from, so the two
    // must always grow together.
    std::vector<std::string> origins;
    for (const std::filesystem::path& file : instance_file_paths(paths)) {
        std::vector<instance> read = read_instance_file(file, forced);
        for (instance& made : read) {
            instances.push_back(std::move(made));
            origins.push_back(file.string());
        }
    }
    check_unique_names(instances, origins);
    return instances;
}

// Compares runs of digits as numbers and everything else byte by byte, so "ta2" comes before
// "ta10". Equal numbers written differently are settled by plain comparison, which gives std::sort
// the strict order it needs.
bool natural_name_less(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (is_digit(a[i]) && is_digit(b[j])) {
            std::size_t a_end = i;
            while (a_end < a.size() && is_digit(a[a_end])) ++a_end;
            std::size_t b_end = j;
            while (b_end < b.size() && is_digit(b[b_end])) ++b_end;
            // Leading zeros do not change the number (one digit stays for 0).
            while (i + 1 < a_end && a[i] == '0') ++i;
            while (j + 1 < b_end && b[j] == '0') ++j;
            // Without leading zeros the longer run is the larger number, and runs of equal length
            // order like their text. Nothing is converted, so digits of any length cannot
            // overflow.
            if (a_end - i != b_end - j) return a_end - i < b_end - j;
            const int order = a.substr(i, a_end - i).compare(b.substr(j, b_end - j));
            if (order != 0) return order < 0;
            i = a_end;
            j = b_end;
        } else {
            // Compared as unsigned so that bytes above 0x7f sort after ASCII whether or not char
            // is signed.
            if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
            ++i;
            ++j;
        }
    }
    // At least one name is used up here. If the other still has characters, the finished one is
    // its prefix and goes first: "ta1" before "ta1b".
    if (i < a.size() || j < b.size()) return i == a.size();
    // Names equal as numbers ("a01", "a1") still need one order.
    return a < b;
}

void check_unique_names(std::span<const instance> instances, std::span<const std::string> origins) {
    // The keys are views of the names inside instances, so no name is copied; the span must stay
    // unchanged while the map lives.
    std::unordered_map<std::string_view, std::size_t> first_of;
    for (std::size_t i = 0; i < instances.size(); ++i) {
        // emplace leaves an existing entry alone, so first leads to the earlier holder of the
        // name. "a/ta001.txt" and "b/ta001.txt" clash this way, and the message names the later
        // file first.
        const auto [first, fresh] = first_of.emplace(instances[i].name(), i);
        if (!fresh)
            throw instance_file_error(origins[i] + ": duplicate instance name " + instances[i].name() +
                                      ", already read from " + origins[first->second]);
    }
}

// Writes sizes and times in a form that read_instance_text accepts. Name and reference are not
// stored: on reading, the name comes from the file and the reference is empty.
void write_instance_file(std::ostream& out, const instance& inst, instance_file_format format) {
    const position_t n = inst.jobs();
    const position_t m = inst.machines();
    if (format == instance_file_format::vrf) {
        out << n << ' ' << m << '\n';
        for (position_t j = 0; j < n; ++j) {
            for (position_t k = 0; k < m; ++k)
                out << (k == 0 ? "" : " ") << k << ' ' << inst.time(static_cast<job_t>(j), k);
            out << '\n';
        }
        return;
    }
    // Starts with a letter on purpose: that is how the reader recognises the distributed form and
    // expects five numbers next.
    out << "number of jobs, number of machines, initial seed, upper bound and lower bound :\n";
    // The seed and both bounds are unknown to an instance: written as 0.
    for (const position_t value : {n, m, 0, 0, 0}) out << std::setw(12) << value;
    out << "\nprocessing times :\n";
    const std::span<const proc_time_t> times = inst.all_times();
    // There is always a largest time, because an instance has at least one job and one machine.
    const std::string widest = std::to_string(*std::max_element(times.begin(), times.end()));
    // The extra 1 guarantees a blank between columns: a largest time of 99 gives width 3, and 1234
    // gives 5.
    const int width = std::max(2, static_cast<int>(widest.size())) + 1;
    // Walks machines outside and jobs inside, the reverse of how the times are stored, to get one
    // row per machine.
    for (position_t k = 0; k < m; ++k) {
        for (position_t j = 0; j < n; ++j) out << std::setw(width) << inst.time(static_cast<job_t>(j), k);
        out << '\n';
    }
}

void write_instance_file(const std::filesystem::path& path, const instance& inst, instance_file_format format) {
    // Binary mode writes plain "\n" on every platform. An existing file is emptied at this point,
    // so a later failure does not bring its old content back.
    std::ofstream out(path, std::ios::binary);
    if (!out) throw instance_file_error(path.string() + ": cannot be opened for writing");
    write_instance_file(out, inst, format);
    // Closed before the test because buffered output may not reach the disk until then; a full
    // disk could otherwise go unnoticed in the destructor.
    out.close();
    if (!out) throw instance_file_error(path.string() + ": cannot be written");
}

}  // namespace fsb

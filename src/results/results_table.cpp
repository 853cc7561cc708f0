/*
 * Converts replication records to CSV rows and back, in four column layouts. On the writing side a
 * results_table picks its layout from the headers already in the file, and write_row formats each
 * record in that layout and appends it. On the reading side parse_results_row finds the layout
 * from the columns present, then fills one results_row_values through four readers that run in a
 * fixed order, since later ones use fields set by earlier ones. The two sides must change
 * together: a column added to results_row needs its header, its layout and its reader.
 */
#include "results/results_table.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <utility>
#include <vector>

#include "experiment/experiment_options.hpp"
#include "experiment/text_format.hpp"
#include "instances/benchmark_tables.hpp"
#include "instances/permutation_text.hpp"
#include "instances/utf8_text.hpp"
#include "text/shortest_decimal.hpp"

namespace fsb {

namespace {

// Accepts a field only if the number takes up all of it: "12" passes, while "12x", " 12", "+12"
// and an empty field fail. A number too large for the type fails too, as from_chars then reports
// an error.
template <typename number>
bool parse_number(std::string_view field, number& value) {
    if (field.empty()) return false;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc() && end == field.data() + field.size();
}

// from_chars also reads "inf" and "nan" as doubles, so the finite test is needed to keep them out
// of budgets and times.
bool parse_finite(std::string_view field, double& value) { return parse_number(field, value) && std::isfinite(value); }

}  // namespace

// The whole line must equal a known header, so a header with reordered or extra columns is not
// recognized here, though layout_of may still read its rows. The caller must strip a carriage
// return first.
std::optional<results_layout> header_layout(std::string_view line) {
    if (line == RESULTS_HEADER) return results_layout::current;
    if (line == STEPLESS_RESULTS_HEADER) return results_layout::stepless;
    if (line == PARAMETERLESS_RESULTS_HEADER) return results_layout::parameterless;
    if (line == OLDER_RESULTS_HEADER) return results_layout::older;
    return std::nullopt;
}

// Used for both writing and reading, so that the parameters column is written exactly in the
// layouts where it is read.
bool records_parameters(results_layout layout) {
    return layout == results_layout::current || layout == results_layout::stepless;
}

results_layout appended_layout(const std::string& path) {
    // The last header decides: rows appended to files joined with their
    // headers go under the columns of the last one.
    std::optional<results_layout> last = header_layout(header_line_of(path));
    // A file with no recognized header, such as a new one, takes the current layout, matching the
    // RESULTS_HEADER the constructor hands to the table.
    if (!last) return results_layout::current;
    std::ifstream in(path, std::ios::binary);
    // Scans the whole file, as a joined file can hold several headers: a stepless header followed
    // later by a current one gives current. Binary mode leaves the carriage return of a CRLF line
    // in place, so it is removed before the comparison.
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (const std::optional<results_layout> layout = header_layout(line)) last = layout;
    }
    return *last;
}

// Builds one line, newline included, with the fields in the column order of the layout's header. A
// value that is absent leaves its field empty but keeps its comma, so the later columns do not
// shift.
std::string results_row(const replication_record& record, std::string_view program, std::string_view clock,
                        std::int32_t iterations, results_layout layout) {
    const bool current = layout != results_layout::older;  // the columns the older layout lacks
    std::string row(program);
    append_format(row, ",%d,", record.instance_id);
    if (current) row += record.instance_name + ",";
    append_format(row, "%d,%u,%d,%d,", record.replication, record.seed, record.job_count, record.machine_count);
    if (current) row += std::string(clock) + ",";
    append_shortest(row, record.budget_ms);
    row += ',';
    // A run without an iteration budget gets an empty field, not 0; read_budget refuses a written
    // 0 and turns the empty field back into 0.
    if (iterations > 0) append_format(row, "%d", iterations);
    // Tests the layout itself, because the flag current is also true for the stepless and
    // parameterless layouts, which have no steps column.
    if (layout == results_layout::current) append_format(row, ",%lld", static_cast<long long>(record.steps));
    append_format(row, ",%d,", record.best_flowtime);
    // Reference and rpd are filled or left empty together. Without a reference this branch writes
    // one comma and the line after it another, giving two empty fields; read_result refuses an rpd
    // that has no reference.
    if (record.reference) {
        append_format(row, "%d,", *record.reference);
        append_shortest(row, relative_percent_deviation(record.best_flowtime, *record.reference));
    } else {
        row += ',';
    }
    row += ',';
    if (current) row += record.check_passed ? "pass," : "fail,";
    append_shortest(row, record.time_to_best);
    row += ',';
    append_shortest(row, record.total_time);
    row += ',';
    // The whole permutation is one field, its jobs separated by spaces, so its length does not
    // change the number of columns.
    for (position_t i = 0; i < record.job_count; ++i)
        append_format(row, i == 0 ? "%d" : " %d", record.best_sequence[i]);
    if (records_parameters(layout)) row += "," + record.parameters;
    row += '\n';
    return row;
}

namespace {

// The layout a row's columns hold: every column of a layout, the latest
// first (other columns are not read). Throws, at the header, naming a
// column of the parameterless layout it lacks (the older layout's columns
// are all among them).
results_layout layout_of(const results_file& file, const results_line& line) {
    // Walks the comma-separated names of a header and returns the first that the row's columns
    // lack, or an empty string when all are there. Columns are sought by name, so their order in
    // the file does not matter.
    const auto first_missing = [&line](std::string_view header) -> std::string {
        for (std::size_t start = 0;;) {
            const std::size_t comma = header.find(',', start);
            const std::string_view name =
                header.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
            if (!line.has(name)) return std::string(name);
            if (comma == std::string_view::npos) return {};
            start = comma + 1;
        }
    };
    // A row with all current columns also satisfies the layouts with fewer, so testing those first
    // would drop its steps or parameters unread.
    if (first_missing(RESULTS_HEADER).empty()) return results_layout::current;
    if (first_missing(STEPLESS_RESULTS_HEADER).empty()) return results_layout::stepless;
    // Kept because the error below names it; it cannot be empty there, since an empty one returns
    // on the next line.
    const std::string missing = first_missing(PARAMETERLESS_RESULTS_HEADER);
    if (missing.empty()) return results_layout::parameterless;
    if (first_missing(OLDER_RESULTS_HEADER).empty()) return results_layout::older;
    throw results_error(file.path, line.columns->line(), "the header has no column named " + missing);
}

// A row's fault, at its line.
struct row_fault {
    // Holds references only, so a row_fault must not outlive the file and line it was made from.
    // It returns the error and leaves the throw to the caller.
    const results_file& file;
    const results_line& line;
    results_error operator()(const std::string& what) const { return results_error(file.path, line.number, what); }
};

// Which replication the row is of: instance, replication, seed and
// parameters (those of the file's layout: the defaults before the
// parameters column).
void read_replication(const results_line& line, results_layout layout, std::string_view default_parameters,
                      const row_fault& fail, results_row_values& row) {
    const bool older = layout == results_layout::older;
    replication_record& record = row.record;
    // The older layout has no name column, so the id must be a benchmark id and gives the name.
    // Newer rows may be of file instances, whose ids have no fixed upper limit here; entry_of
    // later matches them to the set.
    if (older) {
        if (!parse_number(line["instance"], record.instance_id) || record.instance_id < 0 ||
            record.instance_id >= INSTANCE_COUNT)
            throw fail("instance is not an id 0-149");
        record.instance_name = benchmark_name(record.instance_id);
    } else {
        if (!parse_number(line["instance"], record.instance_id) || record.instance_id < 0)
            throw fail("instance is not a number 0 or above");
        if (line["instance_name"].empty()) throw fail("instance_name is empty");
        // A name written before names were made UTF-8 text reads as the
        // name its instance now has.
        record.instance_name = utf8_text(line["instance_name"]);
    }
    // The bound matters beyond this row: the reader uses the replication as an array index and as
    // a bit position in a mask.
    if (!parse_number(line["replication"], record.replication) || record.replication < 0 ||
        record.replication >= MAX_REPLICATIONS)
        throw fail("replication is not a number 0-19");
    // The seed must be at least the replication, or the unsigned subtraction below would wrap.
    // Seed 7 with replication 2 gives first seed 5; seed 1 with replication 2 is refused.
    if (!parse_number(line["seed"], record.seed) || record.seed < static_cast<std::uint32_t>(record.replication))
        throw fail("seed is not a first seed + replication");
    row.first_seed = record.seed - static_cast<std::uint32_t>(record.replication);
    record.parameters = records_parameters(layout) ? line["parameters"] : default_parameters;
    // Covers the defaults as well as the column, so a row cannot pass without some parameters text
    // to compare.
    if (record.parameters.empty()) throw fail("parameters is empty");
}

// What the replication ran with: the instance's size and the budget.
void read_budget(const results_line& line, results_layout layout, const row_fault& fail, results_row_values& row) {
    const bool older = layout == results_layout::older;
    replication_record& record = row.record;
    // Both counts must be at least 1 because budget_of divides by their product. The job count is
    // also capped before read_permutation uses it.
    if (!parse_number(line["jobs"], record.job_count) || record.job_count < 1 || record.job_count > MAX_INSTANCE_JOBS ||
        !parse_number(line["machines"], record.machine_count) || record.machine_count < 1)
        throw fail("jobs or machines is not a count of at least 1");
    // The older layout has no clock column, and its rows count as run by the wall clock.
    row.clock = older ? "wall" : std::string(line["clock"]);
    if (row.clock != "wall" && row.clock != "cpu") throw fail("clock is neither wall nor cpu");
    if (!parse_finite(line["budget_ms"], record.budget_ms) || record.budget_ms <= 0.0)
        throw fail("budget_ms is not positive");
    row.iterations = 0;
    if (!line["iterations"].empty() && (!parse_number(line["iterations"], row.iterations) || row.iterations < 1))
        throw fail("iterations is neither empty nor a positive count");
    // Tells a layout without steps from a row that really counted 0, since record.steps is 0 in
    // both cases.
    row.steps_given = layout == results_layout::current;
    record.steps = 0;
    if (row.steps_given && (!parse_number(line["steps"], record.steps) || record.steps < 0))
        throw fail("steps is not a count 0 or above");
}

// What it found: flowtime, reference and deviation, check and times.
void read_result(const results_line& line, results_layout layout, const row_fault& fail, results_row_values& row) {
    const bool older = layout == results_layout::older;
    replication_record& record = row.record;
    // No range is tested here; check_against later compares the flowtime with the one the
    // permutation gives.
    if (!parse_number(line["flowtime"], record.best_flowtime)) throw fail("flowtime is not a number");
    record.reference.reset();
    if (!line["reference"].empty()) {
        flowtime_t reference = 0;
        if (!parse_number(line["reference"], reference) || reference < 0)
            throw fail("reference is neither empty nor a flowtime");
        record.reference = reference;
    }
    // The deviation is recomputed from the row's own integers and compared exactly, with no
    // tolerance. This relies on results_row writing it with enough digits to read back as the same
    // double, so shortening that output would make rows unreadable.
    if (record.reference) {
        double rpd = 0.0;
        if (!parse_finite(line["rpd"], rpd) ||
            rpd != relative_percent_deviation(record.best_flowtime, *record.reference))
            throw fail("rpd is not the deviation of flowtime from reference");
    } else if (!line["rpd"].empty()) {
        throw fail("rpd is given without a reference");
    }
    // For an older row the pass set here only fills the field: check_given is false, and
    // check_against replaces it with the result of its own test.
    row.check_given = !older;
    record.check_passed = true;
    if (!older) {
        if (line["check"] != "pass" && line["check"] != "fail") throw fail("check is neither pass nor fail");
        record.check_passed = line["check"] == "pass";
    }
    if (!parse_finite(line["time_to_best_s"], record.time_to_best) ||
        !parse_finite(line["total_time_s"], record.total_time))
        throw fail("time_to_best_s or total_time_s is not a number");
    if (record.time_to_best < 0.0 || record.total_time < 0.0) throw fail("time_to_best_s or total_time_s is negative");
    // Equal times are accepted, as the best may be found at the very end.
    if (record.time_to_best > record.total_time) throw fail("time_to_best_s is above total_time_s");
}

// The permutation, in the syntax of every reader of permutations.
void read_permutation(const results_line& line, const row_fault& fail, replication_record& record) {
    // Needs record.job_count, which read_budget has set and bounded by now.
    std::string problem;
    if (!parse_job_numbers(line["permutation"], record.job_count, record.best_sequence, problem))
        throw fail("permutation: " + problem);
}

}  // namespace

results_row_values parse_results_row(const results_file& file, const results_line& line, std::string_view program,
                                     std::string_view default_parameters) {
    // The layout is settled before any field is read, since it decides which columns the readers
    // may ask for. The program is compared next, so a row of another program is reported as that
    // and not as a fault in one of its fields.
    const row_fault fail{file, line};
    const results_layout layout = layout_of(file, line);
    if (line["program"] != program)
        throw fail("a row of '" + std::string(line["program"]) + "', not of " + std::string(program));
    results_row_values row;
    read_replication(line, layout, default_parameters, fail, row);
    read_budget(line, layout, fail, row);
    read_result(line, layout, fail, row);
    read_permutation(line, fail, row.record);
    return row;
}

// The layout comes from what the file already holds, so a run that appends to an older file keeps
// to the columns of its last header. It is fixed for the life of the table, and so are program,
// clock and iterations, which every row repeats.
results_table::results_table(const std::string& path, std::string program, std::string clock, std::int32_t iterations,
                             output_files& files)
    : program_(std::move(program)),
      clock_(std::move(clock)),
      iterations_(iterations),
      layout_(appended_layout(path)),
      table_(path, RESULTS_HEADER, files) {}

// The complete line is formatted first and handed over in a single append, never field by field.
void results_table::write_row(const replication_record& record) {
    table_.append(results_row(record, program_, clock_, iterations_, layout_));
}

}  // namespace fsb

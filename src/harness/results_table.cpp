/*
 * Turns replication records into CSV rows, reads such rows back with every field checked, and
 * appends rows to a results file shared by the workers. results_row and parse_results_row are two
 * halves of one format: a change to the order, count or form of the fields in one needs the same
 * change in the other and in RESULTS_HEADER. Within results_table, one mutex guards the
 * descriptor, and opening, writing and closing take it. A failure goes to the result_files object
 * instead of being thrown, and a descriptor of -1 turns later writes into no-ops.
 */
#include "harness/results_table.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "harness/experiment_options.hpp"
#include "harness/result_files.hpp"
#include "harness/text_format.hpp"
#include "instances/benchmark_tables.hpp"

namespace fsb {

namespace {

// Equals the number of columns in RESULTS_HEADER. The parser indexes fields 0 to 13 without
// further bounds tests once this count has matched.
inline constexpr int RESULTS_FIELDS = 14;

void append_double(std::string& text, double value) {
    char digits[32];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, error == std::errc() ? end : digits);
}

// Accepts a field only when the number uses all of it: "12" passes, while "", " 12", "+12" and
// "12x" fail. An out-of-range number fails too and leaves value unchanged.
template <typename number>
bool parse_number(std::string_view field, number& value) {
    if (field.empty()) return false;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc() && end == field.data() + field.size();
}

// from_chars also reads "inf" and "nan", which would spoil every sum they entered, hence the
// second test.
bool parse_finite(std::string_view field, double& value) { return parse_number(field, value) && std::isfinite(value); }

}  // namespace

std::string results_row(const replication_record& record, std::string_view program, std::int32_t iterations) {
    std::string row(program);
    // The seed is derived from the replication, not stored in the record; the parser recomputes it
    // to cross-check the two fields.
    append_format(row, ",%d,%d,%d,%d,%d,", record.instance_id, record.replication, FIRST_SEED + record.replication,
                  record.job_count, record.machine_count);
    append_double(row, record.budget_ms);
    row += ',';
    // The commas on both sides are written regardless, so an omitted count still leaves an empty
    // field and the later columns keep their places.
    if (iterations > 0) append_format(row, "%d", iterations);
    append_format(row, ",%d,%d,", record.best_flowtime, record.reference_flowtime);
    append_double(row, record.rpd);
    row += ',';
    append_double(row, record.time_to_best);
    row += ',';
    append_double(row, record.total_time);
    row += ',';
    // Spaces separate the jobs, as in "2 0 1", so the whole permutation stays one CSV field.
    for (position_t i = 0; i < record.job_count; ++i) append_format(row, i == 0 ? "%d" : " %d", record.best_sequence[i]);
    row += '\n';
    return row;
}

bool parse_results_row(std::string_view line, std::string_view program, replication_record& record,
                       std::int32_t& iterations, std::string& problem) {
    std::vector<std::string_view> fields;
    // A line with n commas gives n + 1 fields, empty ones included: "a,,b" gives three. The views
    // point into line, and quotes have no special meaning.
    for (std::size_t start = 0;;) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (fields.size() != RESULTS_FIELDS) {
        problem = "expected " + std::to_string(RESULTS_FIELDS) + " fields, found " + std::to_string(fields.size());
        return false;
    }
    if (fields[0] != program) {
        problem = "a row of '" + std::string(fields[0]) + "', not of " + std::string(program);
        return false;
    }
    auto fail = [&problem](const char* what) {
        problem = what;
        return false;
    };
    int seed = 0;
    // The range test must come before the size and reference lookups below, which use the id as an
    // index.
    if (!parse_number(fields[1], record.instance_id) || record.instance_id < 0 || record.instance_id >= INSTANCE_COUNT)
        return fail("instance is not an id 0-149");
    if (!parse_number(fields[2], record.replication) || record.replication < 0 ||
        record.replication >= MAX_REPLICATIONS)
        return fail("replication is not a number 0-19");
    if (!parse_number(fields[3], seed) || seed != FIRST_SEED + record.replication)
        return fail("seed is not 100 + replication");
    const group_size& size = benchmark_size(record.instance_id);
    // Matching the instance's size here also bounds job_count before it sets the length of
    // best_sequence.
    if (!parse_number(fields[4], record.job_count) || record.job_count != size.job_count ||
        !parse_number(fields[5], record.machine_count) || record.machine_count != size.machine_count)
        return fail("jobs and machines are not those of the instance");
    if (!parse_finite(fields[6], record.budget_ms) || record.budget_ms <= 0.0) return fail("budget_ms is not positive");
    // An empty field skips the parse, so the clock budget's 0 has to be set first. A written "0"
    // is rejected, since results_row never produces one.
    iterations = 0;
    if (!fields[7].empty() && (!parse_number(fields[7], iterations) || iterations < 1))
        return fail("iterations is neither empty nor a positive count");
    if (!parse_number(fields[8], record.best_flowtime)) return fail("flowtime is not a number");
    if (!parse_number(fields[9], record.reference_flowtime) ||
        record.reference_flowtime != REFERENCE_FLOWTIMES[record.instance_id])
        return fail("reference is not that of the instance");
    if (!parse_finite(fields[10], record.rpd) || !parse_finite(fields[11], record.time_to_best) ||
        !parse_finite(fields[12], record.total_time))
        return fail("rpd, time_to_best_s or total_time_s is not a number");
    record.best_sequence.assign(static_cast<std::size_t>(record.job_count), 0);
    position_t count = 0;
    // The bound is <= so that an empty piece at the end is still seen: "2 0 " has size 4, the
    // third piece starts at 4, is empty and fails. For "2 0 1" the starts are 0, 2 and 4, and 6
    // ends the loop.
    for (std::size_t start = 0; start <= fields[13].size();) {
        std::size_t space = fields[13].find(' ', start);
        if (space == std::string_view::npos) space = fields[13].size();
        // The count is tested first, because one job too many would otherwise be stored past the
        // end of best_sequence.
        if (count == record.job_count || !parse_number(fields[13].substr(start, space - start), record.best_sequence[count]))
            return fail("permutation does not hold one job index per job");
        ++count;
        start = space + 1;
    }
    if (count != record.job_count) return fail("permutation does not hold one job index per job");
    record.check_passed = true;  // not kept in a row: a summary writes no "error.txt"
    return true;
}

results_table::results_table(const std::string& path, std::string program, std::int32_t iterations,
                             result_files& files)
    : path_(path), program_(std::move(program)), iterations_(iterations), files_(files) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // O_APPEND puts each write at the current end of the file, and without O_TRUNC the rows of
    // earlier runs are kept.
    descriptor_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (descriptor_ < 0) {
        files_.report_output_failure(path, errno);
        return;
    }
    struct stat status;
    // Only an empty file gets the header, so appending to existing rows does not repeat it in the
    // middle.
    if (::fstat(descriptor_, &status) == 0 && status.st_size == 0) write_whole(std::string(RESULTS_HEADER) + "\n");
}

results_table::~results_table() { close(); }

// One write call per piece of text; a short write counts as a failure.
// Called under the mutex.
void results_table::write_whole(const std::string& text) {
    // Reached after a failed open or after close; the row is dropped without a second report.
    if (descriptor_ < 0) return;
    const ssize_t written = ::write(descriptor_, text.data(), text.size());
    // A short write sets no errno, so EIO stands in for it.
    if (written != static_cast<ssize_t>(text.size())) files_.report_output_failure(path_, written < 0 ? errno : EIO);
}

void results_table::write_row(const replication_record& record) {
    const std::lock_guard<std::mutex> lock(mutex_);
    write_whole(results_row(record, program_, iterations_));
}

// The mutex is not recursive: the thread holding this lock must release it before it calls
// write_row or close or destroys the table, or it waits for itself.
std::unique_lock<std::mutex> results_table::hold_writes() { return std::unique_lock<std::mutex>(mutex_); }

// May be called repeatedly, as the destructor does after an explicit close. The descriptor is
// cleared even when closing fails, because its number may by then belong to another file.
void results_table::close() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (descriptor_ >= 0 && ::close(descriptor_) != 0) files_.report_output_failure(path_, errno);
    descriptor_ = -1;
}

}  // namespace fsb

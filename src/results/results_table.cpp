#include "results/results_table.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <utility>
#include <vector>

#include "experiment/experiment_options.hpp"
#include "experiment/text_format.hpp"
#include "instances/benchmark_tables.hpp"

namespace fsb {

namespace {

// Where each column sits in a layout; NONE: the layout has no such column.
struct column_places {
    int count;
    int program, instance, name, replication, seed, jobs, machines, clock, budget, iterations, flowtime, reference,
        rpd, check, time_to_best, total_time, permutation;
};

constexpr int NONE = -1;
constexpr column_places CURRENT_COLUMNS{17, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr column_places OLDER_COLUMNS{14, 0, 1, NONE, 2, 3, 4, 5, NONE, 6, 7, 8, 9, 10, NONE, 11, 12, 13};

template <typename number>
bool parse_number(std::string_view field, number& value) {
    if (field.empty()) return false;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc() && end == field.data() + field.size();
}

bool parse_finite(std::string_view field, double& value) { return parse_number(field, value) && std::isfinite(value); }

}  // namespace

std::optional<results_layout> header_layout(std::string_view line) {
    if (line == RESULTS_HEADER) return results_layout::current;
    if (line == OLDER_RESULTS_HEADER) return results_layout::older;
    return std::nullopt;
}

results_layout appended_layout(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string first;
    if (!in || !std::getline(in, first)) return results_layout::current;
    if (!first.empty() && first.back() == '\r') first.pop_back();
    return header_layout(first) == results_layout::older ? results_layout::older : results_layout::current;
}

std::string results_row(const replication_record& record, std::string_view program, std::string_view clock,
                        std::int32_t iterations, results_layout layout) {
    const bool current = layout == results_layout::current;
    std::string row(program);
    append_format(row, ",%d,", record.instance_id);
    if (current) row += record.instance_name + ",";
    append_format(row, "%d,%d,%d,%d,", record.replication, FIRST_SEED + record.replication, record.job_count,
                  record.machine_count);
    if (current) row += std::string(clock) + ",";
    append_shortest(row, record.budget_ms);
    row += ',';
    if (iterations > 0) append_format(row, "%d", iterations);
    append_format(row, ",%d,", record.best_flowtime);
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
    for (position_t i = 0; i < record.job_count; ++i) append_format(row, i == 0 ? "%d" : " %d", record.best_sequence[i]);
    row += '\n';
    return row;
}

bool parse_results_row(std::string_view line, std::string_view program, std::optional<results_layout> layout,
                       results_row_values& row, std::string& problem) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t comma = line.find(',', start);
        fields.push_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    const int count = static_cast<int>(fields.size());
    if (!layout && count == OLDER_COLUMNS.count) layout = results_layout::older;
    const column_places& at = layout == results_layout::older ? OLDER_COLUMNS : CURRENT_COLUMNS;
    if (count != at.count) {
        problem = "expected " + std::to_string(at.count) + " fields" +
                  (layout ? "" : " (or the " + std::to_string(OLDER_COLUMNS.count) + " of the older header)") +
                  ", found " + std::to_string(count);
        return false;
    }
    if (fields[at.program] != program) {
        problem = "a row of '" + std::string(fields[at.program]) + "', not of " + std::string(program);
        return false;
    }
    auto fail = [&problem](const char* what) {
        problem = what;
        return false;
    };
    const bool older = at.name == NONE;
    replication_record& record = row.record;
    if (older) {
        if (!parse_number(fields[at.instance], record.instance_id) || record.instance_id < 0 ||
            record.instance_id >= INSTANCE_COUNT)
            return fail("instance is not an id 0-149");
        record.instance_name = benchmark_name(record.instance_id);
    } else {
        if (!parse_number(fields[at.instance], record.instance_id) || record.instance_id < 0)
            return fail("instance is not a number 0 or above");
        if (fields[at.name].empty()) return fail("instance_name is empty");
        record.instance_name = fields[at.name];
    }
    int seed = 0;
    if (!parse_number(fields[at.replication], record.replication) || record.replication < 0 ||
        record.replication >= MAX_REPLICATIONS)
        return fail("replication is not a number 0-19");
    if (!parse_number(fields[at.seed], seed) || seed != FIRST_SEED + record.replication)
        return fail("seed is not 100 + replication");
    if (!parse_number(fields[at.jobs], record.job_count) || record.job_count < 1 ||
        record.job_count > MAX_INSTANCE_JOBS || !parse_number(fields[at.machines], record.machine_count) ||
        record.machine_count < 1)
        return fail("jobs or machines is not a count of at least 1");
    row.clock = older ? "wall" : std::string(fields[at.clock]);
    if (row.clock != "wall" && row.clock != "cpu") return fail("clock is neither wall nor cpu");
    if (!parse_finite(fields[at.budget], record.budget_ms) || record.budget_ms <= 0.0)
        return fail("budget_ms is not positive");
    row.iterations = 0;
    if (!fields[at.iterations].empty() && (!parse_number(fields[at.iterations], row.iterations) || row.iterations < 1))
        return fail("iterations is neither empty nor a positive count");
    if (!parse_number(fields[at.flowtime], record.best_flowtime)) return fail("flowtime is not a number");
    record.reference.reset();
    if (!fields[at.reference].empty()) {
        flowtime_t reference = 0;
        if (!parse_number(fields[at.reference], reference) || reference < 0)
            return fail("reference is neither empty nor a flowtime");
        record.reference = reference;
    }
    if (record.reference) {
        double rpd = 0.0;
        if (!parse_finite(fields[at.rpd], rpd) || rpd != relative_percent_deviation(record.best_flowtime, *record.reference))
            return fail("rpd is not the deviation of flowtime from reference");
    } else if (!fields[at.rpd].empty()) {
        return fail("rpd is given without a reference");
    }
    row.check_given = !older;
    record.check_passed = true;
    if (!older) {
        if (fields[at.check] != "pass" && fields[at.check] != "fail") return fail("check is neither pass nor fail");
        record.check_passed = fields[at.check] == "pass";
    }
    if (!parse_finite(fields[at.time_to_best], record.time_to_best) ||
        !parse_finite(fields[at.total_time], record.total_time))
        return fail("time_to_best_s or total_time_s is not a number");
    const std::string_view permutation = fields[at.permutation];
    record.best_sequence.assign(static_cast<std::size_t>(record.job_count), 0);
    position_t placed = 0;
    for (std::size_t start = 0; start <= permutation.size();) {
        std::size_t space = permutation.find(' ', start);
        if (space == std::string_view::npos) space = permutation.size();
        if (placed == record.job_count ||
            !parse_number(permutation.substr(start, space - start), record.best_sequence[placed]))
            return fail("permutation does not hold one job index per job");
        ++placed;
        start = space + 1;
    }
    if (placed != record.job_count) return fail("permutation does not hold one job index per job");
    return true;
}

results_table::results_table(const std::string& path, std::string program, std::string clock,
                             std::int32_t iterations, result_files& files)
    : program_(std::move(program)),
      clock_(std::move(clock)),
      iterations_(iterations),
      layout_(appended_layout(path)),
      table_(path, RESULTS_HEADER, files) {}

void results_table::write_row(const replication_record& record) {
    table_.append(results_row(record, program_, clock_, iterations_, layout_));
}

}  // namespace fsb

/*
 * Picks the best sequence of one instance out of a results file by evaluating each recorded
 * permutation again. All headers are checked before the first row, so a missing column is reported
 * even if no row matches. The row loop then filters by instance name, parses, schedules and
 * compares; a broken permutation ends it with results_error, a differing flowtime only adds a
 * warning.
 */
#include "tool/best_recorded_sequence.hpp"

#include <charconv>
#include <optional>
#include <string_view>

#include "evaluation/operation_schedule.hpp"
#include "instances/benchmark_tables.hpp"
#include "instances/permutation_text.hpp"
#include "instances/utf8_text.hpp"
#include "results/results_csv.hpp"

namespace fsb {

namespace {

// Accepts only text that is a number from end to end: "12" gives 12, while "12x", an empty field
// or a value beyond 64 bits gives nullopt.
std::optional<std::int64_t> decimal(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

// The instance a row is of: its instance_name, or the name of the
// benchmark instance its id stands for.
std::string row_instance_name(const results_line& row) {
    if (row.has("instance_name")) return utf8_text(row["instance_name"]);
    // The id is range-checked in 64 bits before it is narrowed for the table lookup.
    const std::optional<std::int64_t> id = decimal(row["instance"]);
    return id && *id >= 0 && *id < INSTANCE_COUNT ? benchmark_name(static_cast<std::int32_t>(*id)) : std::string();
}

}  // namespace

recorded_sequence best_recorded_sequence(const std::string& path, const instance& inst) {
    const results_file file = read_results_file(path);
    if (file.headers.empty()) throw results_error(path, 0, "empty, no header line");
    for (const results_columns& header : file.headers)
        for (const char* name : {"instance", "flowtime", "permutation"})
            if (header.place(name) < 0)
                throw results_error(path, header.line(), std::string("the header has no column named ") + name);

    std::optional<recorded_sequence> best;
    std::size_t rows = 0;
    std::vector<std::string> warnings = file.warnings;
    for (const results_line& row : file.rows) {
        if (row_instance_name(row) != inst.name()) continue;
        ++rows;
        const std::string origin = file.where(row.number);
        std::vector<job_t> sequence;
        std::string problem;
        if (!parse_permutation(row["permutation"], inst, sequence, problem))
            throw results_error(path, row.number, "permutation: " + problem);
        const std::string_view recorded = row["flowtime"];
        const flowtime_t flowtime = schedule_of(inst, sequence).flowtime;
        // An unreadable recorded flowtime is nullopt, which equals no number, so it draws the
        // warning too.
        if (decimal(recorded) != flowtime)
            warnings.push_back(origin + ": the row's flowtime " +
                               (recorded.empty() ? "(empty)" : std::string(recorded)) +
                               " is not that of its permutation, " + std::to_string(flowtime));
        if (!best || flowtime < best->flowtime)
            best = recorded_sequence{std::move(sequence),      flowtime, origin, std::string(row["program"]),
                                     std::string(row["seed"]), 0,        {}};
    }
    if (!best) throw results_error(path, 0, "no row of instance " + inst.name());
    // Filled in last because a better row replaces the whole record, including its zero count and
    // empty warnings.
    best->rows = rows;
    best->warnings = std::move(warnings);
    return std::move(*best);
}

}  // namespace fsb

#include "tool/best_recorded_sequence.hpp"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include "evaluation/operation_schedule.hpp"
#include "tool/command_failure.hpp"
#include "tool/permutation_text.hpp"
#include "instances/benchmark_tables.hpp"

namespace fsb {

namespace {

// The fields of a CSV line; a field in double quotes may hold commas and
// doubled quotes. None for an unterminated quote.
std::optional<std::vector<std::string>> csv_fields(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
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

std::optional<std::int64_t> decimal(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

// Where each column the lookup reads sits in a row; -1 for a column the
// header lacks.
struct columns {
    int program = -1;
    int instance = -1;
    int instance_name = -1;
    int seed = -1;
    int flowtime = -1;
    int permutation = -1;
    std::size_t count = 0;
};

columns header_columns(const std::vector<std::string>& header, const std::string& origin) {
    columns found;
    found.count = header.size();
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string& name = header[i];
        int* column = name == "program"         ? &found.program
                      : name == "instance"      ? &found.instance
                      : name == "instance_name" ? &found.instance_name
                      : name == "seed"          ? &found.seed
                      : name == "flowtime"      ? &found.flowtime
                      : name == "permutation"   ? &found.permutation
                                                : nullptr;
        if (column != nullptr && *column < 0) *column = static_cast<int>(i);
    }
    for (const auto& [column, name] : {std::pair{found.instance, "instance"}, std::pair{found.flowtime, "flowtime"},
                                       std::pair{found.permutation, "permutation"}})
        if (column < 0) throw bad_input(origin + ": the header has no column named " + name);
    return found;
}

// The instance a row is of: its instance_name, or the name of the
// benchmark instance its id stands for.
std::string row_instance_name(const std::vector<std::string>& row, const columns& at) {
    if (at.instance_name >= 0) return row[static_cast<std::size_t>(at.instance_name)];
    const std::optional<std::int64_t> id = decimal(row[static_cast<std::size_t>(at.instance)]);
    return id && *id >= 0 && *id < INSTANCE_COUNT ? benchmark_name(static_cast<std::int32_t>(*id)) : std::string();
}

std::string field(const std::vector<std::string>& row, int column) {
    return column < 0 ? std::string() : row[static_cast<std::size_t>(column)];
}

}  // namespace

recorded_sequence best_recorded_sequence(const std::string& path, const instance& inst) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw bad_input(path + ": cannot be read: " + std::strerror(errno));
    std::stringstream content;
    content << in.rdbuf();
    if (in.bad()) throw bad_input(path + ": cannot be read: " + std::strerror(errno));
    const std::string text = content.str();

    std::optional<recorded_sequence> best;
    std::size_t rows = 0;
    std::optional<columns> at;
    std::string header_line;
    std::vector<std::string> warnings;
    std::size_t line_number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        const bool torn = end == std::string::npos;
        if (torn) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++line_number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        const std::string origin = path + ":" + std::to_string(line_number);
        // The programs end every row with a line break: a last line without
        // one is a write cut short, which a resumed run removes.
        if (torn && at) {
            warnings.push_back(origin + ": the last row has no line break (a write cut short); skipped");
            continue;
        }
        // Results files joined by cat repeat their header lines.
        if (line == header_line) continue;
        const std::optional<std::vector<std::string>> row = csv_fields(line);
        if (!row) throw bad_input(origin + ": a quoted field is not closed");
        if (!at) {
            at = header_columns(*row, origin);
            header_line = line;
            continue;
        }
        if (row->size() != at->count)
            throw bad_input(origin + ": expected " + std::to_string(at->count) + " fields as in the header, found " +
                            std::to_string(row->size()));
        if (row_instance_name(*row, *at) != inst.name()) continue;
        ++rows;
        std::vector<job_t> sequence;
        std::string problem;
        if (!parse_permutation(field(*row, at->permutation), inst, sequence, problem))
            throw bad_input(origin + ": permutation: " + problem);
        const std::string recorded = field(*row, at->flowtime);
        const flowtime_t flowtime = schedule_of(inst, sequence).flowtime;
        if (decimal(recorded) != flowtime)
            warnings.push_back(origin + ": the row's flowtime " + (recorded.empty() ? "(empty)" : recorded) +
                               " is not that of its permutation, " + std::to_string(flowtime));
        if (!best || flowtime < best->flowtime)
            best = recorded_sequence{std::move(sequence), flowtime, origin, field(*row, at->program),
                                     field(*row, at->seed), 0, {}};
    }
    if (!at) throw bad_input(path + ": empty, no header line");
    if (!best) throw bad_input(path + ": no row of instance " + inst.name());
    best->rows = rows;
    best->warnings = std::move(warnings);
    return std::move(*best);
}

}  // namespace fsb

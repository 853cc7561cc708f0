#include "results/trace_table.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>
#include <utility>

#include "experiment/files_beside_outputs.hpp"
#include "experiment/text_format.hpp"
#include "results/results_csv.hpp"
#include "text/shortest_decimal.hpp"

namespace fsb {

std::string trace_rows(const std::vector<improvement>& improvements, const replication_record& record,
                       std::string_view program, trace_layout layout) {
    std::string rows;
    for (const improvement& row : improvements) {
        rows += program;
        append_format(rows, ",%d,%s,%d,", record.instance_id, record.instance_name.c_str(), record.replication);
        append_shortest(rows, row.elapsed_ms);
        append_format(rows, ",%lld,%d", static_cast<long long>(row.step), row.flowtime);
        if (layout != trace_layout::older) append_format(rows, ",%lld", static_cast<long long>(row.elapsed_us));
        if (layout == trace_layout::current) (rows += ',') += record.parameters;
        rows += '\n';
    }
    return rows;
}

trace_layout trace_layout_of(const std::string& path) {
    const std::string header = header_line_of(path);
    if (header == OLDER_TRACE_HEADER) return trace_layout::older;
    return header == PARAMETERLESS_TRACE_HEADER ? trace_layout::parameterless : trace_layout::current;
}

std::string_view trace_header(trace_layout layout) {
    switch (layout) {
        case trace_layout::older:
            return OLDER_TRACE_HEADER;
        case trace_layout::parameterless:
            return PARAMETERLESS_TRACE_HEADER;
        case trace_layout::current:
            break;
    }
    return TRACE_HEADER;
}

namespace {

// Writes text into a new file at path, on the disk before it returns: the
// file is renamed over the trace next. The problem, or empty.
std::string write_synced(const std::string& path, const std::string& text) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) return path + ": cannot be written: " + std::strerror(errno);
    std::size_t written = 0;
    int failure = 0;
    while (written < text.size() && failure == 0) {
        const ssize_t n = ::write(descriptor, text.data() + written, text.size() - written);
        if (n > 0)
            written += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR)
            failure = errno;
    }
    if (failure == 0 && ::fsync(descriptor) != 0) failure = errno;
    if (::close(descriptor) != 0 && failure == 0) failure = errno;
    return failure == 0 ? std::string() : path + ": cannot be written: " + std::strerror(failure);
}

// A rewrite cut short between its two renames (as resumes made it before
// the trace was replaced by a link and a rename) left no trace at path,
// the trace as PATH.before-resume and its rewrite as PATH.resuming. It is
// undone: the kept trace is whole, and the rewrite is made again from it.
std::string undo_cut_rewrite(const std::string& path) {
    const std::string kept = path + std::string(KEPT_SUFFIX);
    std::error_code error;
    if (std::filesystem::exists(path, error) || !std::filesystem::exists(kept, error) ||
        !std::filesystem::exists(path + std::string(REWRITTEN_SUFFIX), error))
        return {};
    std::filesystem::rename(kept, path, error);
    return error ? path + ": cannot be restored from " + kept + ": " + error.message() : std::string();
}

}  // namespace

std::string keep_trace_of(const std::string& path, std::string_view program, std::string_view parameters,
                          const std::vector<replication_record>& kept) {
    if (std::string problem = undo_cut_rewrite(path); !problem.empty()) return problem;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return {};
    results_file file;
    try {
        file = read_results_file(path);  // a torn last row is left out
    } catch (const results_error& fault) {
        return fault.what();
    }
    // Each replication's rows as one set: from a row of step 0 to the last
    // row of the same replication before another begins.
    struct row_set {
        bool of_program;  // rows of another program or setting are kept as they are
        std::string key;  // instance_name and replication
        std::string rows;
        std::string last_flowtime;
    };
    std::vector<row_set> sets;
    const trace_layout layout = trace_layout_of(path);
    for (const results_line& row : file.rows) {
        const std::string key = std::string(row["instance_name"]) + "," + std::string(row["replication"]);
        const bool of_program =
            row["program"] == program && (layout != trace_layout::current || row["parameters"] == parameters);
        if (row["step"] == "0" || sets.empty() || sets.back().key != key || sets.back().of_program != of_program)
            sets.push_back({of_program, key, {}, {}});
        // The trace's fields are never quoted: the row reads back as written.
        for (std::size_t k = 0; k < row.fields.size(); ++k) sets.back().rows += (k == 0 ? "" : ",") + row.fields[k];
        sets.back().rows += '\n';
        sets.back().last_flowtime = row["flowtime"];
    }
    std::map<std::string, std::size_t> chosen;  // key -> the last whole set of a kept replication, 1-based
    for (const replication_record& record : kept)
        chosen[record.instance_name + "," + std::to_string(record.replication)];
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const auto found = chosen.find(sets[k].key);
        if (!sets[k].of_program || found == chosen.end()) continue;
        for (const replication_record& record : kept)
            if (record.instance_name + "," + std::to_string(record.replication) == sets[k].key &&
                std::to_string(record.best_flowtime) == sets[k].last_flowtime)
                found->second = k + 1;
    }
    // In the file's own layout, which the resumed run continues.
    std::string rewritten = std::string(trace_header(layout)) + "\n";
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const auto found = chosen.find(sets[k].key);
        if (!sets[k].of_program || (found != chosen.end() && found->second == k + 1)) rewritten += sets[k].rows;
    }
    const std::string fresh = path + std::string(REWRITTEN_SUFFIX);
    if (std::string problem = write_synced(fresh, rewritten); !problem.empty()) return problem;
    if (const int failure = replace_keeping_backup(path, fresh); failure != 0)
        return path + ": cannot be replaced: " + std::strerror(failure);
    return {};
}

trace_table::trace_table(const std::string& path, std::string program, output_files& files)
    : program_(std::move(program)), layout_(trace_layout_of(path)), table_(path, trace_header(layout_), files) {}

void trace_table::write(const std::vector<improvement>& improvements, const replication_record& record) {
    table_.append(trace_rows(improvements, record, program_, layout_));
}

}  // namespace fsb

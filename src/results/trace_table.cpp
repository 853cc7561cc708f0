#include "results/trace_table.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <utility>

#include "experiment/text_format.hpp"

namespace fsb {

std::string trace_rows(const std::vector<improvement>& improvements, const replication_record& record,
                       std::string_view program) {
    std::string rows;
    for (const improvement& row : improvements) {
        rows += program;
        append_format(rows, ",%d,%s,%d,", record.instance_id, record.instance_name.c_str(), record.replication);
        append_shortest(rows, row.elapsed_ms);
        append_format(rows, ",%lld,%d\n", static_cast<long long>(row.step), row.flowtime);
    }
    return rows;
}

std::string keep_trace_of(const std::string& path, std::string_view program, const std::vector<replication_record>& kept) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return {};
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream whole;
        whole << in.rdbuf();
        if (!in) return path + ": cannot be read: " + std::strerror(errno);
        text = whole.str();
    }
    // Each replication's rows as one set: from a row of step 0 to the last
    // row of the same replication before another begins.
    struct row_set {
        bool of_program;  // rows of another program are kept as they are
        std::string key;  // instance_name and replication
        std::string rows;
        std::string last_flowtime;
    };
    std::vector<row_set> sets;
    std::string header;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) break;  // a torn last line
        const std::string line = text.substr(start, end - start + 1);
        start = end + 1;
        std::vector<std::string> fields;
        for (std::size_t at = 0;;) {
            const std::size_t comma = line.find(',', at);
            fields.push_back(line.substr(at, comma == std::string::npos ? line.size() - 1 - at : comma - at));
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        if (fields.size() != 7) continue;
        if (header.empty() && fields[0] == "program") {
            header = line;
            continue;
        }
        const std::string key = fields[2] + "," + fields[3];
        const bool of_program = fields[0] == program;
        if (fields[5] == "0" || sets.empty() || sets.back().key != key || sets.back().of_program != of_program)
            sets.push_back({of_program, key, {}, {}});
        sets.back().rows += line;
        sets.back().last_flowtime = fields[6];
    }
    std::map<std::string, std::size_t> chosen;  // key -> the last whole set of a kept replication
    for (const replication_record& record : kept) chosen[record.instance_name + "," + std::to_string(record.replication)];
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const auto found = chosen.find(sets[k].key);
        if (!sets[k].of_program || found == chosen.end()) continue;
        for (const replication_record& record : kept)
            if (record.instance_name + "," + std::to_string(record.replication) == sets[k].key &&
                std::to_string(record.best_flowtime) == sets[k].last_flowtime)
                found->second = k + 1;  // 0: none yet
    }
    std::string rewritten = header.empty() ? std::string(TRACE_HEADER) + "\n" : header;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const auto found = chosen.find(sets[k].key);
        if (!sets[k].of_program || (found != chosen.end() && found->second == k + 1)) rewritten += sets[k].rows;
    }
    const std::string fresh = path + ".resuming";
    {
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out << rewritten;
        out.flush();
        if (!out) return fresh + ": cannot be written: " + std::strerror(errno);
    }
    std::filesystem::rename(path, path + ".before-resume", error);
    if (!error) std::filesystem::rename(fresh, path, error);
    if (error) return path + ": cannot be replaced: " + error.message();
    return {};
}

trace_table::trace_table(const std::string& path, std::string program, result_files& files)
    : program_(std::move(program)), table_(path, TRACE_HEADER, files) {}

void trace_table::write(const std::vector<improvement>& improvements, const replication_record& record) {
    table_.append(trace_rows(improvements, record, program_));
}

}  // namespace fsb

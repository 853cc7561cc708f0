#include "results/trace_table.hpp"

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

trace_table::trace_table(const std::string& path, std::string program, result_files& files)
    : program_(std::move(program)), table_(path, TRACE_HEADER, files) {}

void trace_table::write(const std::vector<improvement>& improvements, const replication_record& record) {
    table_.append(trace_rows(improvements, record, program_));
}

}  // namespace fsb

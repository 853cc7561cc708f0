#include "harness/results_summary.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "harness/experiment_options.hpp"
#include "harness/result_files.hpp"
#include "harness/result_report.hpp"
#include "harness/results_table.hpp"

namespace fsb {

namespace {

struct row_origin {
    std::size_t file;  // index into the files given
    int line;          // 1-based
};

struct summary_input {
    std::vector<replication_record> records;
    int record_index[INSTANCE_COUNT][MAX_REPLICATIONS];  // -1: no row
    row_origin origin[INSTANCE_COUNT][MAX_REPLICATIONS];
    row_origin first_row[INSTANCE_COUNT];  // the instance's first row read
    unsigned replication_mask[INSTANCE_COUNT] = {};
};

std::string where(const std::vector<std::string>& files, row_origin at) {
    return files[at.file] + ":" + std::to_string(at.line);
}

int reject(const std::string& program_name, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program_name.c_str(), message.c_str());
    return 2;
}

std::string mask_text(unsigned mask) {
    std::string text;
    for (int r = 0; r < MAX_REPLICATIONS; ++r)
        if (mask & (1u << r)) text += (text.empty() ? "" : " ") + std::to_string(r);
    return "{" + text + "}";
}

}  // namespace

int summarize_results(const std::vector<std::string>& files, const std::string& program_name,
                      const std::function<void()>& before_writing) {
    summary_input input;
    for (auto& row : input.record_index)
        for (int& index : row) index = -1;

    for (std::size_t f = 0; f < files.size(); ++f) {
        std::ifstream in(files[f], std::ios::binary);
        if (!in) return reject(program_name, "cannot read " + files[f] + ": " + std::strerror(errno));
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line == RESULTS_HEADER) continue;
            const row_origin at{f, number};
            replication_record record;
            std::string problem;
            if (!parse_results_row(line, program_name, record, problem))
                return reject(program_name, where(files, at) + ": " + problem);
            const std::int32_t id = record.instance_id;
            const int r = record.replication;
            if (input.record_index[id][r] >= 0)
                return reject(program_name, where(files, at) + ": instance " + std::to_string(id) + " replication " +
                                                std::to_string(r) + " again, first at " +
                                                where(files, input.origin[id][r]));
            if (input.replication_mask[id] == 0) input.first_row[id] = at;
            input.replication_mask[id] |= 1u << r;
            input.record_index[id][r] = static_cast<int>(input.records.size());
            input.origin[id][r] = at;
            input.records.push_back(record);
        }
        if (in.bad()) return reject(program_name, "cannot read " + files[f] + ": " + std::strerror(errno));
    }

    experiment_plan plan;
    plan.replications = 0;
    int model = -1;  // the lowest instance with rows: the others must match it
    for (std::int32_t id = 0; id < INSTANCE_COUNT; ++id) {
        plan.instance_selected[id] = input.replication_mask[id] != 0;
        if (!plan.instance_selected[id]) continue;
        if (model < 0) {
            model = id;
            const unsigned mask = input.replication_mask[id];
            // A run makes replications 0..R-1; a gap means rows are missing.
            if ((mask & (mask + 1)) != 0)
                return reject(program_name, where(files, input.first_row[id]) + ": instance " + std::to_string(id) +
                                                " has replications " + mask_text(mask) + ", not 0 to R-1");
            while (mask >> plan.replications) ++plan.replications;
        } else if (input.replication_mask[id] != input.replication_mask[model]) {
            return reject(program_name, where(files, input.first_row[id]) + ": instance " + std::to_string(id) +
                                            " has replications " + mask_text(input.replication_mask[id]) +
                                            " but instance " + std::to_string(model) + " has " +
                                            mask_text(input.replication_mask[model]));
        }
    }
    if (model < 0) return reject(program_name, "no result rows to summarize");

    before_writing();
    for (std::int32_t g = 0; g < GROUP_COUNT; ++g) plan.groups.push_back({10 * g, 10 * g + 9});
    const std::vector<replication_task> tasks = plan_tasks(plan);
    report_whole_run(plan, report_target::summary, [&](std::size_t i) -> const replication_record& {
        return input.records[static_cast<std::size_t>(input.record_index[tasks[i].instance_id][tasks[i].replication])];
    });
    return output_failed() ? 1 : 0;
}

}  // namespace fsb

// Writes the Gantt chart of a sample schedule to the path given, for the
// test that renders it: the times of the first benchmark instance under a
// name that needs escaping, in the order of its jobs.

#include <cstdio>
#include <exception>
#include <numeric>
#include <vector>

#include "evaluation/operation_schedule.hpp"
#include "instances/instance.hpp"
#include "tool/gantt_chart.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gantt_sample OUTPUT.svg\n");
        return 2;
    }
    try {
        const fsb::instance benchmark = fsb::instance::benchmark(0);
        const std::vector<fsb::proc_time_t> times(benchmark.all_times().begin(), benchmark.all_times().end());
        const fsb::instance inst("ta001 <sample> & 'copy'", benchmark.jobs(), benchmark.machines(), times);
        std::vector<fsb::job_t> seq(static_cast<std::size_t>(inst.jobs()));
        std::iota(seq.begin(), seq.end(), fsb::job_t{0});
        fsb::write_svg_file(
            argv[1],
            fsb::gantt_svg(
                inst,
                fsb::schedule_of(inst, seq),  // A subtitle names files, whose paths may hold bytes that are not UTF-8.
                "jobs in index order <0..19> \"as given\" in rows\xff.csv"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gantt_sample: %s\n", e.what());
        return 1;
    }
    return 0;
}

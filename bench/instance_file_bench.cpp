// Reading an 800 x 60 instance file, in each format, from text in memory:
// the whole read (scan, detection, parse, the instance's width checks) should
// take a few milliseconds.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "instances/instance_file.hpp"

namespace {

std::string instance_text(fsb::instance_file_format format) {
    constexpr fsb::position_t jobs = 800;
    constexpr fsb::position_t machines = 60;
    std::vector<fsb::proc_time_t> times(static_cast<std::size_t>(jobs) * machines);
    std::uint32_t state = 12345;
    for (fsb::proc_time_t& time : times) {
        state = state * 1103515245u + 12345u;
        time = static_cast<fsb::proc_time_t>(1 + (state >> 16) % 99);
    }
    std::ostringstream out;
    fsb::write_instance_file(out, fsb::instance("large", jobs, machines, std::move(times)), format);
    return out.str();
}

void read_800_by_60(benchmark::State& state, fsb::instance_file_format format) {
    const std::string text = instance_text(format);
    for (auto _ : state) benchmark::DoNotOptimize(fsb::read_instance_text(text, "large.txt", "large"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

BENCHMARK_CAPTURE(read_800_by_60, taillard, fsb::instance_file_format::taillard)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read_800_by_60, vrf, fsb::instance_file_format::vrf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

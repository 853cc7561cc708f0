// Plain against fast evaluation, operation by operation and for whole
// searches, on 20x5 (instance 0), 100x20 (instance 80) and 500x20
// (instance 110). Every benchmark is registered twice, once per form, and the
// table printed at the end gives the ratio plain / fast of each pair. This
// file holds the construction and evaluation rows; search_bench.cpp those of
// the searches.
//
//   evaluation_bench                      all but the 500x20 whole searches
//   evaluation_bench --with-large-searches  those too (plain takes minutes)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "benchmark_pairs.hpp"
#include "construction/construction_workspace.hpp"
#include "construction/greedy_construction.hpp"
#include "construction/job_ordering.hpp"
#include "construction/multi_start_construction.hpp"
#include "construction/random_greedy.hpp"
#include "evaluation/departure_cache.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "instances/random_stream.hpp"

namespace fsb::bench {

namespace {

// Every replication's first step, with tosken's greedy weight.
void time_multi_start_construction(benchmark::State& state, const instance& inst, evaluation_form form) {
    departure_cache cache(inst, form);
    construction_workspace workspace(inst);
    std::vector<job_t> out(inst.jobs());
    for (auto _ : state) benchmark::DoNotOptimize(multi_start_construction(cache, workspace, 0.55, out.data()));
}

}  // namespace

void register_evaluation_operations() {
    // At 200 x 20 the construction is most of a short run (one greedy start
    // per job): a size of its own.
    register_pair("multi_start_construction", {100, "200x20"}, time_multi_start_construction, 1);
    for (const bench_instance& size : SIZES) {
        const bool large = size.id == 110;
        register_pair("total_flowtime", size, [](benchmark::State& state, const instance& inst, evaluation_form form) {
            departure_cache cache(inst, form);
            const std::vector<job_t>& seq = good_sequence(inst.benchmark_id());
            for (auto _ : state) benchmark::DoNotOptimize(total_flowtime(cache, seq.data()));
        });
        register_pair("flowtime_from_position", size,
                      [](benchmark::State& state, const instance& inst, evaluation_form form) {
                          departure_cache cache(inst, form);
                          const std::vector<job_t>& seq = good_sequence(inst.benchmark_id());
                          const position_t n = inst.jobs();
                          build_departure_prefix(cache, seq.data(), n);
                          position_t position = 0;
                          for (auto _ : state) {
                              benchmark::DoNotOptimize(flowtime_from_position(cache, seq.data(), n, position));
                              position = (position + 7) % n;
                          }
                      });
        register_pair("greedy_from_first_job", size,
                      [](benchmark::State& state, const instance& inst, evaluation_form form) {
                          departure_cache cache(inst, form);
                          construction_workspace workspace(inst);
                          std::vector<job_t> ordering(inst.jobs());
                          std::vector<job_t> out(inst.jobs());
                          build_job_ordering(inst, workspace, ordering_variant::plain, ordering.data());
                          for (auto _ : state)
                              benchmark::DoNotOptimize(
                                  greedy_from_first_job(cache, workspace, 0.55, ordering.data(), out.data(), 0));
                      });
        register_pair("multi_start_construction", size, time_multi_start_construction, large ? 1 : 0);
        register_pair("random_construction", size,
                      [](benchmark::State& state, const instance& inst, evaluation_form form) {
                          departure_cache cache(inst, form);
                          construction_workspace workspace(inst);
                          random_stream rng(100);
                          std::vector<job_t> out(inst.jobs());
                          for (auto _ : state)
                              benchmark::DoNotOptimize(random_construction(cache, workspace, rng, out.data()));
                      });
    }
}

namespace {

// Seconds with a unit that keeps three significant digits or more.
std::string readable_time(double seconds) {
    char text[32];
    if (seconds >= 1.0) {
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    } else if (seconds >= 1e-3) {
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    } else {
        std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
    }
    return text;
}

// Collects the mean real time of every run, to pair the forms at the end.
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::pair<double, double>> times;  // operation/size -> plain, fast
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.function_name;
            const auto slash = name.rfind('/');
            const std::string key = name.substr(0, slash);
            const double t = run.GetAdjustedRealTime();
            const double seconds = t / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (name.compare(slash, std::string::npos, "/plain") == 0) times[key].first = seconds;
            if (name.compare(slash, std::string::npos, "/fast") == 0) times[key].second = seconds;
        }
    }
};

}  // namespace

}  // namespace fsb::bench

int main(int argc, char** argv) {
    bool with_large = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--with-large-searches") == 0) {
            with_large = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    fsb::bench::register_evaluation_operations();
    fsb::bench::register_search_operations();
    fsb::bench::register_searches(with_large);
    fsb::bench::ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-44s %12s %12s %11s\n", "operation/size", "plain", "fast", "plain/fast");
    for (const auto& [key, t] : reporter.times) {
        if (t.first <= 0.0 || t.second <= 0.0) continue;
        std::printf("%-44s %12s %12s %10.1fx\n", key.c_str(), fsb::bench::readable_time(t.first).c_str(),
                    fsb::bench::readable_time(t.second).c_str(), t.first / t.second);
    }
    benchmark::Shutdown();
    return 0;
}

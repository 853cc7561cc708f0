// Plain against fast evaluation, operation by operation and for whole
// searches, on 20x5 (instance 0), 100x20 (instance 80) and 500x20
// (instance 110). Every benchmark is registered twice, once per form, and the
// table printed at the end gives the ratio plain / fast of each pair.
//
//   evaluation_bench                      all but the 500x20 whole searches
//   evaluation_bench --with-large-searches  those too (plain takes minutes)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "construction/greedy_construction.hpp"
#include "construction/job_ordering.hpp"
#include "construction/multi_start_construction.hpp"
#include "construction/random_greedy.hpp"
#include "evaluation/evaluation_form.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "harness/replication_result.hpp"
#include "harness/run_clock.hpp"
#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"
#ifdef FSB_HAVE_POPULATION
#include "population/population.hpp"
#include "population/population_search.hpp"
#include "population/random_order_search.hpp"
#include "population/relinking.hpp"
#endif
#ifdef FSB_HAVE_BLOCKINSERTION
#include "blockinsertion/block_move.hpp"
#include "blockinsertion/reference_sequence.hpp"
#include "blockinsertion/referenced_local_search.hpp"
#include "blockinsertion/tosken_replication.hpp"
#endif

namespace fsb {
namespace {

struct bench_instance {
    int id;
    const char* size;
};
constexpr bench_instance SIZES[] = {{0, "20x5"}, {80, "100x20"}, {110, "500x20"}};

// A locally good sequence of each instance, the kind the searches work on:
// the multi-start construction's result (the same in both forms; built fast).
std::map<int, std::vector<job_t>> good_sequences;

void load_good_sequence(int id, job_t* seq) {
    load_instance(id);
    auto found = good_sequences.find(id);
    if (found == good_sequences.end()) {
        const evaluation_form saved = active_evaluation_form;
        active_evaluation_form = evaluation_form::fast;
        greedy_weight = 0.55;
        multi_start_construction(seq);
        active_evaluation_form = saved;
        found = good_sequences.emplace(id, std::vector<job_t>(seq, seq + job_count)).first;
    }
    std::copy(found->second.begin(), found->second.end(), seq);
}

void random_permutation(job_t* seq) {
    std::iota(seq, seq + job_count, 0);
    for (int i = job_count - 1; i > 0; --i) std::swap(seq[i], seq[rand() % (i + 1)]);
}

// Registers body under "operation/size/form" for both forms; body prepares
// its state once and then runs the timed loop.
void register_pair(const std::string& operation, const bench_instance& size,
                   const std::function<void(benchmark::State&, int)>& body, int iterations = 0) {
    for (evaluation_form form : {evaluation_form::plain, evaluation_form::fast}) {
        const std::string name = operation + "/" + size.size + (form == evaluation_form::plain ? "/plain" : "/fast");
        auto* b = benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
            active_evaluation_form = form;
            body(state, size.id);
            active_evaluation_form = evaluation_form::fast;
        });
        b->Unit(benchmark::kMicrosecond);
        if (iterations > 0) b->Iterations(iterations)->Unit(benchmark::kMillisecond);
    }
}

void register_operations() {
    for (const bench_instance& size : SIZES) {
        const bool large = size.id == 110;
        register_pair("total_flowtime", size, [](benchmark::State& state, int id) {
            sequence seq;
            load_good_sequence(id, seq);
            for (auto _ : state) benchmark::DoNotOptimize(total_flowtime(seq));
        });
        register_pair("flowtime_from_position", size, [](benchmark::State& state, int id) {
            sequence seq;
            load_good_sequence(id, seq);
            build_departure_prefix(seq, job_count);
            int position = 0;
            for (auto _ : state) {
                benchmark::DoNotOptimize(flowtime_from_position(seq, static_cast<std::uint16_t>(job_count),
                                                                static_cast<std::uint16_t>(position)));
                position = (position + 7) % job_count;
            }
        });
        register_pair("greedy_from_first_job", size, [](benchmark::State& state, int id) {
            load_instance(id);
            greedy_weight = 0.55;
            sequence ordering, out;
            build_job_ordering(ordering_variant::plain, ordering);
            for (auto _ : state) benchmark::DoNotOptimize(greedy_from_first_job(ordering, out, 0));
        });
        register_pair("multi_start_construction", size, [](benchmark::State& state, int id) {
            load_instance(id);
            greedy_weight = 0.55;
            sequence out;
            for (auto _ : state) benchmark::DoNotOptimize(multi_start_construction(out));
        }, large ? 1 : 0);
        register_pair("random_construction", size, [](benchmark::State& state, int id) {
            load_instance(id);
            srand(100);
            sequence out;
            for (auto _ : state) benchmark::DoNotOptimize(random_construction(out));
        });
#ifdef FSB_HAVE_POPULATION
        using search = flowtime_t (*)(job_t*, flowtime_t);
        const std::pair<const char*, search> passes[] = {{"random_order_insertion_search", &random_order_insertion_search},
                                                          {"random_order_swap_search", &random_order_swap_search}};
        for (const auto& [name, pass] : passes) {
            register_pair(name, size, [pass](benchmark::State& state, int id) {
                sequence start, seq;
                load_good_sequence(id, start);
                const flowtime_t value = total_flowtime(start);
                for (auto _ : state) {
                    std::copy(start, start + job_count, seq);
                    srand(100);
                    benchmark::DoNotOptimize(pass(seq, value));
                }
            }, large ? 1 : 0);
        }
        register_pair("relink_toward_best", size, [](benchmark::State& state, int id) {
            load_good_sequence(id, best_sequence);
            sequence member, out;
            srand(7);
            random_permutation(member);
            for (auto _ : state) {
                srand(100);
                benchmark::DoNotOptimize(relink_toward_best(member, out));
            }
        });
#endif
#ifdef FSB_HAVE_BLOCKINSERTION
        // One visit: the scan of one job's moves, for every job of the
        // sequence in turn (the timed unit is one visit).
        using visit = scan_result (*)(const job_t*, std::int32_t, flowtime_t);
        const std::pair<const char*, visit> visits[] = {{"referenced_insertion_visit", &best_job_insertion},
                                                         {"referenced_swap_visit", &best_job_exchange}};
        for (const auto& [name, scan] : visits) {
            register_pair(name, size, [scan](benchmark::State& state, int id) {
                sequence seq;
                load_good_sequence(id, seq);
                const flowtime_t value = total_flowtime(seq);
                std::int32_t p = 0;
                for (auto _ : state) {
                    benchmark::DoNotOptimize(scan(seq, p, value));
                    p = (p + 1) % job_count;
                }
            });
        }
        register_pair("block_move", size, [](benchmark::State& state, int id) {
            load_good_sequence(id, best_sequence);
            sequence out;
            srand(100);
            std::int32_t block_size = 1;
            for (auto _ : state) {
                benchmark::DoNotOptimize(block_move(block_size, out));
                block_size = block_size % 16 + 1;
            }
        });
#endif
    }
}

// Whole searches: a replication with a fixed iteration budget, as
// --iterations runs it.
void register_searches(bool with_large) {
    for (const bench_instance& size : SIZES) {
        if (size.id == 0 || (size.id == 110 && !with_large)) continue;
        const std::int32_t budget = size.id == 110 ? 1 : 10;
#ifdef FSB_HAVE_POPULATION
        register_pair("varnel_search_" + std::to_string(budget) + "_iterations", size, [budget](benchmark::State& state, int id) {
            population_size = 6;
            greedy_weight = 0.35;
            for (auto _ : state) {
                srand(100);
                load_instance(id);
                iteration_budget = budget;
                varnel_replication();
                iteration_budget = 0;
            }
        }, 1);
#endif
#ifdef FSB_HAVE_BLOCKINSERTION
        const std::int32_t passes = size.id == 110 ? 1 : 3;
        register_pair("tosken_search_" + std::to_string(passes) + "_passes", size, [passes](benchmark::State& state, int id) {
            greedy_weight = 0.55;
            for (auto _ : state) {
                srand(100);
                load_instance(id);
                iteration_budget = passes;
                tosken_replication();
                iteration_budget = 0;
            }
        }, 1);
#endif
    }
}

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
}  // namespace fsb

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
    fsb::register_operations();
    fsb::register_searches(with_large);
    fsb::ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-44s %12s %12s %11s\n", "operation/size", "plain", "fast", "plain/fast");
    for (const auto& [key, t] : reporter.times) {
        if (t.first <= 0.0 || t.second <= 0.0) continue;
        std::printf("%-44s %12s %12s %10.1fx\n", key.c_str(), fsb::readable_time(t.first).c_str(),
                    fsb::readable_time(t.second).c_str(), t.first / t.second);
    }
    benchmark::Shutdown();
    return 0;
}

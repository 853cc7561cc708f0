/*
 * Builds benchmark instances and one good sequence for each on first request, keeps them for the
 * rest of the process, and registers an operation as two rows, one per evaluation form.
 * Registering builds no instance: the row's lambda looks it up by id when it runs.
 */
#include "benchmark_pairs.hpp"

#include <map>

#include "construction/construction_workspace.hpp"
#include "construction/multi_start_construction.hpp"
#include "evaluation/departure_cache.hpp"

namespace fsb::bench {

const instance& instance_of(int id) {
    static std::map<int, instance> instances;
    auto found = instances.find(id);
    // A std::map never moves its elements, so references handed out earlier stay valid when later
    // ids are added.
    if (found == instances.end()) found = instances.emplace(id, instance::benchmark(id)).first;
    return found->second;
}

const std::vector<job_t>& good_sequence(int id) {
    static std::map<int, std::vector<job_t>> sequences;
    auto found = sequences.find(id);
    if (found == sequences.end()) {
        const instance& inst = instance_of(id);
        departure_cache cache(inst, evaluation_form::fast);
        construction_workspace workspace(inst);
        std::vector<job_t> seq(inst.jobs());
        multi_start_construction(cache, workspace, 0.55, seq.data());
        found = sequences.emplace(id, std::move(seq)).first;
    }
    return found->second;
}

void register_pair(const std::string& operation, const bench_instance& size, const pair_body& body, int iterations) {
    for (evaluation_form form : {evaluation_form::plain, evaluation_form::fast}) {
        const std::string name = operation + "/" + size.size + (form == evaluation_form::plain ? "/plain" : "/fast");
        const int id = size.id;
        // Captures are by value because the row runs after this call has returned.
        auto* b = benchmark::RegisterBenchmark(name.c_str(),
                                               [=](benchmark::State& state) { body(state, instance_of(id), form); });
        b->Unit(benchmark::kMicrosecond);
        if (iterations > 0) b->Iterations(iterations)->Unit(benchmark::kMillisecond);
    }
}

}  // namespace fsb::bench

#pragma once
// What the rows of the evaluation benchmark share: the instance sizes, one
// locally good sequence of each, and the registration of an operation in
// both forms, under "operation/size/plain" and "operation/size/fast".

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "evaluation/evaluation_form.hpp"
#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb::bench {

struct bench_instance {
    int id;
    const char* size;
};
inline constexpr bench_instance SIZES[] = {{0, "20x5"}, {80, "100x20"}, {110, "500x20"}};

// Benchmark instance id, built once.
const instance& instance_of(int id);

// A locally good sequence of instance id, the kind the searches work on: the
// multi-start construction's result with the tosken weight (the same in both
// forms; built fast, once).
const std::vector<job_t>& good_sequence(int id);

// body(state, instance, form) prepares its state once and then runs the
// timed loop. iterations > 0 fixes the iteration count (in milliseconds).
using pair_body = std::function<void(benchmark::State&, const instance&, evaluation_form)>;
void register_pair(const std::string& operation, const bench_instance& size, const pair_body& body, int iterations = 0);

// The rows of the construction and evaluation operations
// (evaluation_bench.cpp), of the search operations and of the whole searches
// (search_bench.cpp; the 500 x 20 whole searches only with_large).
void register_evaluation_operations();
void register_search_operations();
void register_searches(bool with_large);

}  // namespace fsb::bench

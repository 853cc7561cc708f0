#include "population/population.hpp"

#include <algorithm>

#include "construction/key_sort.hpp"
#include "construction/multi_start_construction.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "harness/replication_result.hpp"
#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"

namespace fsb {

std::int32_t population_size = 0;

thread_local constinit sequence population[MAX_POPULATION] = {};
thread_local constinit flowtime_t population_flowtime[MAX_POPULATION] = {};

void init_population() {
    const std::int32_t n = job_count;
    population_flowtime[0] = multi_start_construction(population[0]);
    sort_key keys[MAX_JOBS];
    for (std::int32_t k = 1; k < population_size; ++k) {
        job_t* member = population[k];
        // One draw per job, in job order; the key sort turns them into a
        // random permutation.
        for (std::int32_t i = 0; i < n; ++i) {
            keys[i] = static_cast<sort_key>(rand());
            member[i] = static_cast<job_t>(i);
        }
        if (n - 1 > 0) sort_by_key(keys, member, 0, n - 1);
        population_flowtime[k] = total_flowtime(member);
    }
    // Strict comparison: the constructed member 0 wins every tie.
    std::int32_t chosen = 0;
    for (std::int32_t k = 1; k < population_size; ++k)
        if (population_flowtime[k] < population_flowtime[chosen]) chosen = k;
    best_flowtime = population_flowtime[chosen];
    std::copy(population[chosen], population[chosen] + n, best_sequence);
}

}  // namespace fsb

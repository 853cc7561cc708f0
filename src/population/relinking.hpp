#pragma once
// The relinking step of the population search: a walk by exchanges from a
// member to the best sequence, left to right, and the choice of one sequence
// on or near that walk as a new candidate.

#include <vector>

#include "evaluation/departure_cache.hpp"
#include "instances/random_stream.hpp"
#include "types.hpp"

namespace fsb {

// The walk and the runner-up it keeps, jobs entries each, made once per
// replication.
struct relinking_workspace {
    explicit relinking_workspace(position_t jobs)
        : walk(static_cast<std::size_t>(jobs)), runner_up(static_cast<std::size_t>(jobs)) {}
    std::vector<job_t> walk;
    std::vector<job_t> runner_up;
};

// member: a permutation of the same jobs as best (both read only). Writes
// the chosen sequence into out and returns its total flowtime. The only
// draws are those of the random insertion moves made when the walk offers
// nothing but sequences no better than best.
flowtime_t relink_toward_best(departure_cache& cache, random_stream& rng, relinking_workspace& work, const job_t* best,
                              const job_t* member, job_t* out);

}  // namespace fsb

#pragma once
// The weighted one-job look-ahead greedy that fills a sequence from a given
// first job.

#include <cstdint>

#include "construction/construction_workspace.hpp"
#include "evaluation/departure_cache.hpp"
#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb {

// Places ordering[start] first and fills positions 1..jobs()-1 greedily;
// writes out[0..jobs()-1] and returns its total flowtime. greedy_weight is
// the share of the weighted departure sum in the greedy index (0.35 in
// varnel, 0.55 in tosken). Only the cache's instance and form are used
// (the lane form where its lanes are usable); its rows are left alone.
flowtime_t greedy_from_first_job(departure_cache& cache, construction_workspace& workspace, double greedy_weight,
                                 const job_t* ordering, job_t* out, position_t start);

// The parts of the greedy index, exposed so that their exact arithmetic can
// be checked on its own.

// weights[k] of position q (the number of jobs already placed):
// m / ((q - 1)(m - 1 - k) / (n - 2) + (k + 1)), from m / (k + 1) at q = 1
// down to 1 on every machine at q = n - 1. With two jobs this is 0 / 0.
void position_weights(const instance& inst, position_t q, double* weights);

// The accumulator over machines 0..machines-1, truncated to int32 after
// every machine.
std::int32_t weighted_departure_sum(const double* weights, const time_value* departures, position_t machines);

// weighted_sum * greedy_weight + idle_blocking * (1 - greedy_weight).
double greedy_index(std::int32_t weighted_sum, double idle_blocking, double greedy_weight);

}  // namespace fsb

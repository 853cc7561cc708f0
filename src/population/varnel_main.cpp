// varnel: the population search over the benchmark experiment.

#include "construction/greedy_construction.hpp"
#include "harness/program_entry.hpp"
#include "population/population.hpp"
#include "population/population_search.hpp"

int main(int argc, char** argv) {
    fsb::greedy_weight = 0.35;
    fsb::population_size = 6;
    return fsb::run_program(argc, argv, "varnel", &fsb::varnel_replication);
}

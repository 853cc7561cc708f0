// tosken: the block-insertion search over the benchmark experiment.

#include "blockinsertion/tosken_replication.hpp"
#include "construction/greedy_construction.hpp"
#include "harness/program_entry.hpp"

int main(int argc, char** argv) {
    fsb::greedy_weight = 0.55;
    return fsb::run_program(argc, argv, "tosken", &fsb::tosken_replication);
}

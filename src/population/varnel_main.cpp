// varnel: the population search over the benchmark experiment.

#include "harness/program_entry.hpp"
#include "population/varnel_parameters.hpp"
#include "population/varnel_replication.hpp"

int main(int argc, char** argv) {
    const fsb::varnel_parameters params;
    return fsb::run_program(argc, argv, "varnel", [&params](const fsb::instance& inst, const fsb::solve_settings& s) {
        return fsb::solve(inst, params, s);
    });
}

// tosken: the block-insertion search over the benchmark experiment.

#include "blockinsertion/tosken_parameters.hpp"
#include "blockinsertion/tosken_replication.hpp"
#include "harness/program_entry.hpp"

int main(int argc, char** argv) {
    const fsb::tosken_parameters params;
    return fsb::run_program(argc, argv, "tosken", [&params](const fsb::instance& inst, const fsb::solve_settings& s) {
        return fsb::solve(inst, params, s);
    });
}

// A program of the table over the benchmark experiment: the build makes one
// executable per program, naming it in FSB_PROGRAM.

#include <cstdio>

#include "entry/program_entry.hpp"
#include "experiment/interruption_watch.hpp"
#include "programs/program_table.hpp"

int main(int argc, char** argv) {
    // Before anything else, so that no interruption ends the process
    // without a word (see interruption_watch).
    fsb::block_interruptions();
    const fsb::program* const entry = fsb::find_program(FSB_PROGRAM);
    if (entry == nullptr) {
        std::fprintf(stderr, "%s: not in the program table\n", FSB_PROGRAM);
        return 70;
    }
    return fsb::run_program(argc, argv, *entry);
}

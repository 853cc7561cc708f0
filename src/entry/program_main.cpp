// A program of the table over the benchmark experiment: the build makes one
// executable per program, naming it in FSB_PROGRAM.

#include <cstdio>

#include "entry/program_entry.hpp"
#include "experiment/interruption_watch.hpp"
#include "programs/program_table.hpp"

namespace {

// SIGINT and SIGTERM are blocked before anything else of the program runs:
// the executable's preinit array is called once the dynamic loader has
// mapped and relocated the libraries, before any of their initializers and
// before the program's own static objects. A signal that comes from then on
// waits, pending, for the interruption watch, which cancels the run with its
// line; only one that comes while the loader itself works still ends the
// process by its default action (see docs/long_runs.md). Here and not in a
// library: the Python module links the libraries, and its interpreter's
// signals are its own.
void block_interruptions_first() { fsb::block_interruptions(); }

[[gnu::used, gnu::section(".preinit_array")]] void (*const block_interruptions_at_start)() = block_interruptions_first;

}  // namespace

int main(int argc, char** argv) {
    const fsb::program* const entry = fsb::find_program(FSB_PROGRAM);
    if (entry == nullptr) {
        std::fprintf(stderr, "%s: not in the program table\n", FSB_PROGRAM);
        return 70;
    }
    return fsb::run_program(argc, argv, *entry);
}

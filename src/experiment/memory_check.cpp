/*
 * Multiplies a program's own estimate of one search's memory by the number of workers and compares
 * it with the memory given; an empty string means the run may start.
 */
#include "experiment/memory_check.hpp"

#include <unistd.h>

#include "experiment/text_format.hpp"
#include "text/shortest_decimal.hpp"

namespace fsb {

std::string memory_problem(const program& prog, const parameter_values& values, position_t jobs, int workers,
                           double memory_bytes) {
    if (prog.memory.bytes == nullptr) return {};
    const double each = prog.memory.bytes(jobs, values);
    // Equality passes: 4 workers of 4e9 bytes fit in 16e9, while 5 need 20e9 and are refused.
    if (each * workers <= memory_bytes) return {};
    std::size_t k = 0;
    while (k < prog.parameters.size() && prog.parameters[k].name != prog.memory.parameter) ++k;
    std::string problem = "--" + std::string(prog.memory.parameter) + " ";
    // An integral value is printed without exponent or decimals, 1e9 as 1000000000; when k lies
    // beyond values the number is left out.
    if (k < values.size() && prog.parameters[k].integral)
        append_format(problem, "%.0f", values[k]);
    else if (k < values.size())
        append_shortest(problem, values[k]);
    append_format(problem, ": a search of %d jobs would hold %.1f GB for it", jobs, each / 1e9);
    if (workers > 1) append_format(problem, " in each of %d workers", workers);
    append_format(problem, ", more than the %.1f GB of memory this machine has", memory_bytes / 1e9);
    return problem;
}

double machine_memory_bytes() {
    return static_cast<double>(::sysconf(_SC_PHYS_PAGES)) * static_cast<double>(::sysconf(_SC_PAGE_SIZE));
}

}  // namespace fsb

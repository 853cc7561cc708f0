/*
 * Writes a string to stdout and flushes at once, because buffered output may fail only at the
 * flush.
 */
#include "tool/standard_output.hpp"

#include <cstdio>

#include "tool/command_failure.hpp"

namespace fsb {

void print_whole(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        throw output_failure("the standard output cannot be written");
}

}  // namespace fsb

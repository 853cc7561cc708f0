#pragma once
// What a command prints, written whole to stdout and flushed, so that an
// output that cannot be written fails the command (exit status 1) rather
// than going unnoticed.

#include <string>

namespace fsb {

// Throws output_failure when stdout cannot take all of text.
void print_whole(const std::string& text);

}  // namespace fsb

#pragma once
// The command that resumes an interrupted run: the words that started it,
// with --resume added once, quoted for a POSIX shell so that it can be
// pasted back as it is printed.

#include <string>
#include <vector>

namespace fsb {

std::string resume_command(const std::vector<std::string>& words);

}  // namespace fsb

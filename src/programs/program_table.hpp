#pragma once
// The programs of the system, in the order they are listed everywhere
// (help texts, fsb.programs(), the tests, the benchmarks). Adding a search
// adds its entry here.

#include <span>
#include <string>
#include <string_view>

#include "search/program.hpp"

namespace fsb {

std::span<const program* const> program_table();

// The program of that name, or null.
const program* find_program(std::string_view name);

// "'varnel', 'tosken' and 'ig'", for messages that list the names.
std::string program_names();

}  // namespace fsb

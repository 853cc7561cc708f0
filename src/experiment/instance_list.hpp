#pragma once
// The --instances argument: comma-separated 0-based ids or benchmark names
// and inclusive ranges of them, such as "0-9,30,140-149" or "ta001-ta010,
// tb150". Overlaps are allowed; each id runs once, in
// increasing order, whatever order the list names them in.

#include <string>
#include <string_view>

#include "instances/benchmark_tables.hpp"

namespace fsb {

// Sets selected[id] for every id the list names and clears the others.
// Returns false, with problem describing the first fault, when the list is
// empty, holds an empty item, anything but ids or names and one '-' per range, a
// reversed range, or an id outside 0..INSTANCE_COUNT-1; selected is then
// left unchanged.
bool parse_instance_list(std::string_view text, bool (&selected)[INSTANCE_COUNT], std::string& problem);

}  // namespace fsb

#pragma once
// The shared entry of both programs: parses the command line and runs the
// experiment (or the summary) with the program's search.

#include <functional>

#include "harness/solve.hpp"
#include "instances/instance.hpp"

namespace fsb {

// One replication's search: the program's solve with its parameters bound.
using replication_search = std::function<solve_result(const instance&, const solve_settings&)>;

int run_program(int argc, char** argv, const char* program_name, const replication_search& search);

}  // namespace fsb

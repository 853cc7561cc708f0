#pragma once
// The shared entry of both programs: parses the command line and runs the
// experiment (or the summary) with the program's search.

#include <functional>

#include "harness/solve.hpp"
#include "instances/instance.hpp"

namespace fsb {

struct experiment_run;

// One replication's search: the program's solve with its parameters bound.
using replication_search = std::function<solve_result(const instance&, const solve_settings&)>;

int run_program(int argc, char** argv, const char* program_name, const replication_search& search);

// Runs a run made from parsed options: watches for interruptions, makes the
// output directory, opens the results table and runs every replication.
// Returns the exit status: 128 + the signal after an interruption (130 for
// SIGINT, 143 for SIGTERM), reported in one line with the replications done
// and the command that resumes the run; 1 when an output failed or a thread
// could not be started; 0 otherwise.
int run_experiment(experiment_run& run);

}  // namespace fsb

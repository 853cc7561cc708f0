#pragma once
// The shared entry of every program of the table: parses the command line and runs the
// experiment (or the summary) with the program's search.

#include "search/program.hpp"

namespace fsb {

class experiment_session;

// The program's command line: a run of its search with its default
// parameters, or a summary of results files.
int run_program(int argc, char** argv, const program& prog);
// The same with search in place of the program's own (the tests'
// deterministic searches).
int run_program(int argc, char** argv, const program& prog, const replication_search& search);

// Runs a checked session as the programs do: watches for interruptions
// while the session runs, then reports an interruption.
// Returns the exit status: 128 + the signal after an interruption (130 for
// SIGINT, 143 for SIGTERM), reported in one line with the replications done
// and the command that resumes the run; 1 when an output failed or a thread
// could not be started; 0 otherwise.
int run_experiment(experiment_session& session);

}  // namespace fsb

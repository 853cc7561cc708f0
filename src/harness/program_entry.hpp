#pragma once
// The shared entry of both programs: parses the command line, runs the
// experiment with the program's replication step and returns the exit status.

namespace fsb {

using replication_step = void (*)();

// program_name appears in --help, --version and messages. Returns 0 on
// success, 1 when a result file could not be written, 2 on bad arguments.
int run_program(int argc, char** argv, const char* program_name, replication_step step);

}  // namespace fsb

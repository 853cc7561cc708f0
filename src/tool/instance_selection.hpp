#pragma once
// Which one instance a command of fsb works on: a benchmark instance by id
// (--instances ID), or an instance read from a file (--instance-file PATH,
// its format told from the content unless --format forces it). --instance X
// names the instance: in a file holding several, it picks one by name
// (NAME#K for the K-th); for a benchmark instance it must be its id or its
// name, so that a command never works on another instance than the one
// named.

#include <CLI/CLI.hpp>

#include <string>

#include "instances/instance.hpp"

namespace fsb {

struct instance_selection {
    std::string benchmark;  // --instances ID, empty when not given
    std::string file;       // --instance-file PATH, empty when not given
    std::string format;     // --format taillard|vrf, empty: told from the content
    std::string name;       // --instance X, empty when not given
};

// Adds --instances, --instance-file, --format and --instance to command.
void add_instance_options(CLI::App& command, instance_selection& selection);

// The instance selected; throws bad_input naming the option at fault, or
// the file and line of a fault in an instance file.
instance selected_instance(const instance_selection& selection);

}  // namespace fsb

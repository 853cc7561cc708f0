#pragma once
// ig as a program of the table: its name, description, parameters and
// solve over parameter values.

#include "search/program.hpp"

namespace fsb {

const program& ig_program();

}  // namespace fsb

#pragma once
// How a command of fsb fails, so that its entry reports each the way the
// programs do: bad input (an argument, an instance file, a results file) is
// found before anything is written and exits with status 2; an output that
// cannot be written exits with status 1. Messages are one line without the
// program's name.

#include <stdexcept>

namespace fsb {

class bad_input : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class output_failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace fsb

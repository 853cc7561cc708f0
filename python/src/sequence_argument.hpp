#pragma once
// A job sequence handed in from Python: any one-dimensional array-like of
// integers. Whether it is a permutation of the instance's jobs is for
// schedule_of to judge; here only values that no job index can hold are
// refused, in the words schedule_of uses for a job that is not one.

#include <pybind11/pybind11.h>

#include <vector>

#include "instances/instance.hpp"
#include "types.hpp"

namespace fsb::python {

// Throws ValueError (TypeError for values that are not integers).
std::vector<job_t> sequence_argument(const instance& inst, const pybind11::handle& sequence);

}  // namespace fsb::python

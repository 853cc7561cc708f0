#pragma once
// The parts of the compiled module fsb._fsb, each adding its names to it.

#include <pybind11/pybind11.h>

namespace fsb::python {

void bind_instance(pybind11::module_& module);
void bind_schedule(pybind11::module_& module);
void bind_solve(pybind11::module_& module);
void bind_evaluator(pybind11::module_& module);
void bind_random_stream(pybind11::module_& module);

}  // namespace fsb::python

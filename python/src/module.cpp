/*
 * Fills the _fsb extension module when Python imports it: docstring and version first, then each
 * bind function adds its part to the same module object.
 */
#include <pybind11/pybind11.h>

#include "bindings.hpp"

PYBIND11_MODULE(_fsb, module) {
    module.doc() = "The compiled core of fsb; import fsb, not this module.";
    module.attr("__version__") = FSB_VERSION;
    fsb::python::bind_instance(module);
    fsb::python::bind_schedule(module);
    fsb::python::bind_solve(module);
    fsb::python::bind_random_stream(module);
    fsb::python::bind_evaluator(module);
    fsb::python::bind_experiment(module);
    fsb::python::bind_python_program(module);
}

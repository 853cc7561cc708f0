#pragma once
// The parts of the compiled module fsb._fsb, each adding its names to it.

#include <pybind11/pybind11.h>

#include <atomic>
#include <chrono>
#include <string>

#include "search/program.hpp"

namespace fsb::python {

void bind_instance(pybind11::module_& module);
void bind_schedule(pybind11::module_& module);
void bind_solve(pybind11::module_& module);
void bind_evaluator(pybind11::module_& module);
void bind_random_stream(pybind11::module_& module);
void bind_experiment(pybind11::module_& module);
void bind_python_program(pybind11::module_& module);

// How often a thread that waits for a search, without the GIL, wakes to
// run the signal handlers and hand over what the search queued.
constexpr std::chrono::milliseconds WAKE_INTERVAL{50};

// The cancellation token of one solve or run, made and cancelled by the
// package, from any thread.
struct solve_cancellation {
    std::atomic<bool> flag{false};
};

// The program of that name; ValueError naming the programs otherwise.
const program& program_named(const std::string& name);
// The program's defaults, but the parameters given by name (a dict or
// None); TypeError or ValueError for one it has not or out of its range.
parameter_values values_of(const program* entry, const std::string& name, const pybind11::object& parameters);

}  // namespace fsb::python

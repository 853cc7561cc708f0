/*
 * Lets Python compute the schedule of a job sequence and read the permutation text of a results
 * row. A sequence passes through sequence_argument, which makes job indices of it, and then
 * schedule_of, which judges whether they form a permutation and times the operations. The results
 * are copied into new NumPy arrays, so they stay valid after the C++ objects are gone.
 */
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bindings.hpp"
#include "evaluation/operation_schedule.hpp"
#include "instances/instance.hpp"
#include "instances/permutation_text.hpp"
#include "sequence_argument.hpp"

namespace py = pybind11;

namespace fsb::python {

namespace {

// Builds the whole schedule and keeps only its total. In the docstring's example jobs 1, 0 and 2
// leave the last machine at 5, 9 and 11, which sum to 25.
flowtime_t evaluate(const instance& inst, const py::object& sequence) {
    return schedule_of(inst, sequence_argument(inst, sequence)).flowtime;
}

// Row i is the operation of the job at position i, column k machine k.
py::array_t<time_value> operation_matrix(const operation_schedule& plan, time_value operation_times::*field) {
    // The new array is uninitialised and row-major, so the loop relies on operations holding jobs
    // * machines entries, position by position and machine by machine within each. With 2
    // machines, entry 3 lands in row 1, column 1.
    py::array_t<time_value> matrix({static_cast<py::ssize_t>(plan.jobs()), static_cast<py::ssize_t>(plan.machines)});
    time_value* out = matrix.mutable_data();
    for (const operation_times& operation : plan.operations) *out++ = operation.*field;
    return matrix;
}

// One plan feeds every part of the result, so row i of the three matrices belongs to the job at
// order[i].
py::tuple schedule(const instance& inst, const py::object& sequence) {
    const operation_schedule plan = schedule_of(inst, sequence_argument(inst, sequence));
    py::array_t<std::int32_t> order(static_cast<py::ssize_t>(plan.sequence.size()));
    std::copy(plan.sequence.begin(), plan.sequence.end(), order.mutable_data());
    return py::make_tuple(order, operation_matrix(plan, &operation_times::start),
                          operation_matrix(plan, &operation_times::finish),
                          operation_matrix(plan, &operation_times::departure), plan.flowtime);
}

// The jobs of a results row's permutation text, in the syntax every
// reader of permutations takes.
py::array_t<std::int32_t> job_numbers(const std::string& text, position_t jobs) {
    // On failure problem holds the parser's message, which becomes the ValueError, and no array is
    // made.
    std::vector<job_t> read;
    std::string problem;
    if (!parse_job_numbers(text, jobs, read, problem)) throw py::value_error(problem);
    py::array_t<std::int32_t> numbers(static_cast<py::ssize_t>(read.size()));
    std::copy(read.begin(), read.end(), numbers.mutable_data());
    return numbers;
}

}  // namespace

void bind_schedule(py::module_& module) {
    module.def("evaluate", &evaluate, py::arg("instance"), py::arg("sequence"),
               R"doc(The total flowtime of a sequence: the sum, over the jobs, of their
departures from the last machine.

Parameters
----------
instance : Instance
sequence : array_like of int
    A permutation of the instance's jobs 0 to jobs - 1 in processing order.

Returns
-------
int
    The total flowtime.

Raises
------
ValueError
    For a sequence that is not such a permutation.
TypeError
    For values that are not integers.

Examples
--------
>>> import fsb
>>> fsb.evaluate(fsb.Instance([[2, 3], [4, 1], [1, 2]]), [1, 0, 2])
25
)doc");
    // The tuple is positional, so its order must stay in step with whatever unpacks it.
    module.def("_schedule", &schedule, py::arg("instance"), py::arg("sequence"),
               "The operation times of a sequence; use fsb.schedule. Returns (sequence, start, finish, departure, "
               "flowtime).");
    module.def("_job_numbers", &job_numbers, py::arg("text"), py::arg("jobs"),
               "The job numbers of a results row's permutation, as the programs read them; raises ValueError naming "
               "the fault.");
}

}  // namespace fsb::python

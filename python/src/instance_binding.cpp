#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "bindings.hpp"
#include "instances/instance.hpp"
#include "instances/instance_file.hpp"
#include "integer_array.hpp"

namespace py = pybind11;

namespace fsb::python {

namespace {

constexpr std::int64_t LARGEST_TIME = std::numeric_limits<proc_time_t>::max();
constexpr std::int64_t LARGEST_REFERENCE = std::numeric_limits<flowtime_t>::max();

// Rows are jobs, columns machines, as the instance stores them. Values above
// the widths are refused here, since the instance only ever sees them
// narrowed; negative ones too wide for it are passed on as -1 so that the
// instance itself refuses them, with its own message.
instance instance_from_times(const py::handle& data, std::optional<std::string> name,
                             std::optional<std::int64_t> reference) {
    const std::string label = name && !name->empty() ? "instance " + *name : "instance";
    const auto values = integer_array(data, "times", 2);
    const auto view = values.unchecked<2>();
    const py::ssize_t jobs = view.shape(0);
    const py::ssize_t machines = view.shape(1);
    if (jobs > MAX_INSTANCE_JOBS || machines > std::numeric_limits<position_t>::max())
        throw instance_error(label + ": " + std::to_string(jobs) + " jobs x " + std::to_string(machines) +
                             " machines, at most " + std::to_string(MAX_INSTANCE_JOBS) + " jobs are supported");
    std::vector<proc_time_t> times(static_cast<std::size_t>(jobs * machines));
    for (py::ssize_t j = 0; j < jobs; ++j)
        for (py::ssize_t k = 0; k < machines; ++k) {
            const std::int64_t time = view(j, k);
            if (time > LARGEST_TIME)
                throw instance_error(label + ": job " + std::to_string(j) + " has time " + std::to_string(time) +
                                     " on machine " + std::to_string(k) + ", more than " +
                                     std::to_string(LARGEST_TIME));
            times[static_cast<std::size_t>(j * machines + k)] = static_cast<proc_time_t>(std::max<std::int64_t>(time, -1));
        }
    std::optional<flowtime_t> stored_reference;
    if (reference) {
        if (*reference > LARGEST_REFERENCE)
            throw instance_error(label + ": reference flowtime " + std::to_string(*reference) + " is more than " +
                                 std::to_string(LARGEST_REFERENCE));
        stored_reference = static_cast<flowtime_t>(std::max<std::int64_t>(*reference, std::numeric_limits<flowtime_t>::min()));
    }
    instance made(name.value_or(std::string()), static_cast<position_t>(jobs), static_cast<position_t>(machines),
                  std::move(times), stored_reference);
    // As the programs refuse it: only an instance whose times are all zero
    // has flowtime 0.
    if (stored_reference && *stored_reference == 0 && made.flowtime_bound() > 0)
        throw instance_error(label + ": reference 0, but its processing times are not all zero");
    return made;
}

// A read-only view of the instance's own times that keeps the instance
// alive: no copy, and no way to change an instance after it was checked.
py::array times_view(const py::object& self) {
    const instance& inst = self.cast<const instance&>();
    const auto element = static_cast<py::ssize_t>(sizeof(proc_time_t));
    py::array_t<proc_time_t> view({static_cast<py::ssize_t>(inst.jobs()), static_cast<py::ssize_t>(inst.machines())},
                                  {inst.machines() * element, element}, inst.all_times().data(), self);
    view.attr("setflags")(py::arg("write") = false);
    return view;
}

instance_file_format format_named(const std::string& name) {
    const std::optional<instance_file_format> format = instance_file_format_named(name);
    if (!format) throw py::value_error("unknown format '" + name + "' (the formats are 'taillard' and 'vrf')");
    return *format;
}

// One instance as itself, several as a list: most files hold one.
py::object read_instances(const std::filesystem::path& path, const std::optional<std::string>& format) {
    std::optional<instance_file_format> forced;
    if (format) forced = format_named(*format);
    std::vector<instance> read = read_instance_file(path, forced);
    if (read.size() == 1) return py::cast(std::move(read.front()));
    return py::cast(std::move(read));
}

std::string instance_repr(const instance& inst) {
    std::string text = "Instance(";
    if (!inst.name().empty()) text += py::repr(py::str(inst.name())).cast<std::string>() + ", ";
    text += "jobs=" + std::to_string(inst.jobs()) + ", machines=" + std::to_string(inst.machines());
    if (inst.reference()) text += ", reference=" + std::to_string(*inst.reference());
    return text + ")";
}

}  // namespace

void bind_instance(py::module_& module) {
    // A file that cannot be read is bad input, as bad data is.
    py::register_exception_translator([](std::exception_ptr failure) {
        try {
            if (failure) std::rethrow_exception(failure);
        } catch (const instance_file_error& e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        }
    });

    py::class_<instance>(module, "Instance", R"doc(A permutation flow shop instance with blocking: processing times of jobs on
machines, a name and an optional reference flowtime. Instances are immutable
values; they are checked when made, so every one can be solved.

Instance(times, name=None, reference=None) makes one from a 2-D array of
non-negative integers, one row per job and one column per machine (machine
order is the order of the columns). Raises ValueError for data that cannot
form an instance, TypeError for values that are not integers.
)doc")
        .def(py::init([](const py::object& times, std::optional<std::string> name,
                         std::optional<std::int64_t> reference) {
                 return instance_from_times(times, std::move(name), reference);
             }),
             py::arg("times"), py::arg("name") = py::none(), py::arg("reference") = py::none())
        .def_static("benchmark", &instance::benchmark, py::arg("id"), R"doc(The compiled-in benchmark instance id (0 to 149) with its stored reference
flowtime, in groups of ten of one size: ids 0 to 119 are Taillard's instances
ta001 to ta120 in their order, 120 to 149 the first machines of the 200- and
500-job ones (200 x 5, 500 x 5, 500 x 10). Raises ValueError for other ids.
)doc")
        .def_static("read", &read_instances, py::arg("path"), py::arg("format") = py::none(),
                    R"doc(The instances of a text file: one Instance when the file holds one, a list
of them when it holds several (Taillard's files as distributed hold ten).

format: "taillard" (one row of times per machine, with or without
Taillard's text lines) or "vrf" (one row of "machine time" pairs per job);
None tells them apart by the content. Instances are named after the file
(NAME, or NAME#1, NAME#2, ... for several). Raises ValueError naming the
file, and the line, of the first fault.)doc")
        .def(
            "write",
            [](const instance& inst, const std::filesystem::path& path, const std::string& format) {
                write_instance_file(path, inst, format_named(format));
            },
            py::arg("path"), py::arg("format") = "taillard",
            R"doc(Writes the instance to path (replacing the file) in format "taillard" or
"vrf". Instance.read gives back its times, named after the file; the
reference flowtime is not written.)doc")
        .def_property_readonly("name", &instance::name, "The instance's name; empty when it was given none.")
        .def_property_readonly("jobs", &instance::jobs, "Number of jobs.")
        .def_property_readonly("machines", &instance::machines, "Number of machines.")
        .def_property_readonly("times", &times_view, R"doc(The processing times, shape (jobs, machines), int16: a read-only view of the
instance's own storage, valid for as long as the view is.
)doc")
        .def_property_readonly("reference", &instance::reference,
                               "The reference flowtime deviations are measured against, or None.")
        .def_property_readonly(
            "benchmark_id",
            [](const instance& inst) -> std::optional<std::int32_t> {
                if (inst.benchmark_id() < 0) return std::nullopt;
                return inst.benchmark_id();
            },
            "The id for Instance.benchmark(id), or None for any other instance.")
        .def("__repr__", &instance_repr);
}

}  // namespace fsb::python

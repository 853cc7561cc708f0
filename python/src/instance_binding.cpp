/*
 * Gives Python the Instance class and read_references. Every instance built from Python data, by
 * the constructor or with_reference, ends in instance_with_reference, so a reference is tested in
 * one place; arrays are range-checked in 64 bits before they are narrowed to the stored widths.
 * Paths go through check_readable before a parser gets them, which makes a file that cannot be
 * opened an OSError and bad content a ValueError. Python gets no means to change an instance, and
 * times_view relies on that when it hands out the instance's own storage.
 */
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bindings.hpp"
#include "instances/benchmark_tables.hpp"
#include "instances/instance.hpp"
#include "instances/instance_file.hpp"
#include "instances/reference_table.hpp"
#include "instances/utf8_text.hpp"
#include "integer_array.hpp"

namespace py = pybind11;

namespace fsb::python {

namespace {

// Both limits are held as int64, the width the values arrive in, so a comparison sees the full
// value before any cast. With int16 times the limit is 32767, and 32768 is refused instead of
// turning into -32768.
constexpr std::int64_t LARGEST_TIME = std::numeric_limits<proc_time_t>::max();
constexpr std::int64_t LARGEST_REFERENCE = std::numeric_limits<flowtime_t>::max();

// The instance of these times with a reference flowtime, checked as the
// programs check it; label names the instance in messages.
instance instance_with_reference(const std::string& label, std::string name, position_t jobs, position_t machines,
                                 std::vector<proc_time_t> times, const py::object& reference) {
    std::optional<flowtime_t> stored_reference;
    if (!reference.is_none()) {
        // An oversized Python int comes back as the int64 maximum, so the next test can refuse it
        // as too large, while the message prints the digits the caller gave.
        const std::int64_t value = clamped_integer(reference, "reference");
        if (value > LARGEST_REFERENCE)
            throw instance_error(label + ": reference flowtime " + py::str(reference).cast<std::string>() +
                                 " is more than " + std::to_string(LARGEST_REFERENCE));
        // Only the low end needs a clamp, as the high end was refused above. A hugely negative int
        // arrives as the int64 minimum, whose low bits are all zero: a bare cast to a narrower
        // type would make it 0, while the clamped value stays negative.
        stored_reference =
            static_cast<flowtime_t>(std::max<std::int64_t>(value, std::numeric_limits<flowtime_t>::min()));
    }
    instance made(std::move(name), jobs, machines, std::move(times), stored_reference);
    // As the programs refuse it: only an instance whose times are all zero
    // has flowtime 0.
    if (stored_reference && *stored_reference == 0 && made.flowtime_bound() > 0)
        throw instance_error(label + ": reference 0, but its processing times are not all zero");
    return made;
}

// Rows are jobs, columns machines, as the instance stores them. Values above
// the widths are refused here, since the instance only ever sees them
// narrowed; negative ones too wide for it are passed on as -1 so that the
// instance itself refuses them, with its own message.
instance instance_from_times(const py::handle& data, std::optional<std::string> name, const py::object& reference) {
    const std::string label = name && !name->empty() ? "instance " + *name : "instance";
    // After this call the data is two-dimensional and int64, which the unchecked view needs, since
    // it does not test its indices.
    const auto values = integer_array(data, "times", 2);
    const auto view = values.unchecked<2>();
    const py::ssize_t jobs = view.shape(0);
    const py::ssize_t machines = view.shape(1);
    // Tested before the allocation and before the casts to position_t at the end, which would drop
    // the high bits of a larger size. An array without rows or columns passes here and reaches the
    // constructor.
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
            // Row by row: with 3 machines, job 2 on machine 1 lands at 2 * 3 + 1 = 7. The floor of
            // -1 matters for values such as -65536, which a bare cast to int16 would turn into 0,
            // a valid time.
            times[static_cast<std::size_t>(j * machines + k)] =
                static_cast<proc_time_t>(std::max<std::int64_t>(time, -1));
        }
    return instance_with_reference(label, name.value_or(std::string()), static_cast<position_t>(jobs),
                                   static_cast<position_t>(machines), std::move(times), reference);
}

// A read-only view of the instance's own times that keeps the instance
// alive: no copy, and no way to change an instance after it was checked.
py::array times_view(const py::object& self) {
    // Refers to the C++ object inside self, so the data pointer taken from it below is good only
    // while self lives.
    const instance& inst = self.cast<const instance&>();
    const auto element = static_cast<py::ssize_t>(sizeof(proc_time_t));
    // Strides are in bytes: with 3 machines and 2-byte times, the next job is 6 bytes on and the
    // next machine 2. Passing self as the base makes numpy point at this memory and hold a
    // reference to self; without a base pybind11 would copy the data.
    py::array_t<proc_time_t> view({static_cast<py::ssize_t>(inst.jobs()), static_cast<py::ssize_t>(inst.machines())},
                                  {inst.machines() * element, element}, inst.all_times().data(), self);
    // An array made over such memory starts out writable, so the flag has to go before Python sees
    // it.
    view.attr("setflags")(py::arg("write") = false);
    return view;
}

instance_file_format format_named(const std::string& name) {
    const std::optional<instance_file_format> format = instance_file_format_named(name);
    if (!format) throw py::value_error("unknown format '" + name + "' (the formats are 'taillard' and 'vrf')");
    return *format;
}

// A file that cannot be opened raises the OSError Python's own open would
// (FileNotFoundError, IsADirectoryError, PermissionError), naming it.
void check_readable(const std::filesystem::path& path) {
    // With an error_code the directory test answers false for a missing path instead of throwing,
    // and fopen then sets errno to the cause. Directories are tested first because on Linux fopen
    // can open one for reading, and the failure would come only at the first read.
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        errno = EISDIR;
    else if (std::FILE* file = std::fopen(path.c_str(), "rb"); file != nullptr) {
        std::fclose(file);
        return;
    }
    // Python picks the OSError subclass from errno, ENOENT giving FileNotFoundError, so nothing
    // that may change errno belongs between the failure and this call. The exception thrown next
    // carries the Python error set here.
    PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
    throw py::error_already_set();
}

// Shared by read and read_one. An unknown format is refused before the disk is touched, so it is a
// ValueError even when the file does not exist. Without a format, forced stays empty and the
// reader decides by the content.
std::vector<instance> read_instances(const std::filesystem::path& path, const std::optional<std::string>& format) {
    std::optional<instance_file_format> forced;
    if (format) forced = format_named(*format);
    check_readable(path);
    return read_instance_file(path, forced);
}

instance read_one_instance(const std::filesystem::path& path, const std::optional<std::string>& format) {
    // The whole file is parsed even though one instance is wanted, since the count decides; none
    // at all is refused as well as several.
    std::vector<instance> read = read_instances(path, format);
    if (read.size() != 1)
        throw py::value_error(path.string() + " holds " + std::to_string(read.size()) +
                              " instances, not one; use Instance.read");
    return std::move(read.front());
}

// By id (0 to 149) or by name ("ta081" is id 80; the derived ones too).
instance benchmark_of(const py::object& key) {
    if (py::isinstance<py::str>(key)) {
        const std::string name = key.cast<std::string>();
        // The scan goes through the names in id order and wants an exact match, so TA081 does not
        // find ta081, and the string "80" is not taken as an id.
        for (std::int32_t id = 0; id < INSTANCE_COUNT; ++id)
            if (benchmark_name(id) == name) return instance::benchmark(id);
        throw py::value_error("no benchmark instance is named '" + name + "' (ta001 to ta120 and the derived ones, " +
                              benchmark_name(120) + " to " + benchmark_name(INSTANCE_COUNT - 1) + ")");
    }
    // bool is a subclass of int in Python, so without its own test True would pass as id 1. The
    // index check lets numpy integers in and keeps floats out.
    if (py::isinstance<py::bool_>(key) || PyIndex_Check(key.ptr()) == 0)
        throw py::type_error("a benchmark instance is named by its id (an int) or its name (a str)");
    // An int beyond 64 bits comes back clamped, fails the range test and is reported with its own
    // digits, which the message takes from key and not from id.
    const std::int64_t id = clamped_integer(key, "id");
    if (id < 0 || id >= INSTANCE_COUNT)
        throw py::value_error("no benchmark instance " + py::str(py::int_(key)).cast<std::string>() +
                              " (ids are 0 to " + std::to_string(INSTANCE_COUNT - 1) + ")");
    return instance::benchmark(static_cast<std::int32_t>(id));
}

// Builds a new instance from copies of the name and times and leaves inst as it is. A new
// reference thus meets the same tests as in the constructor, and None removes the old one.
instance with_reference(const instance& inst, const py::object& reference) {
    const std::span<const proc_time_t> times = inst.all_times();
    return instance_with_reference(inst.name().empty() ? "instance" : "instance " + inst.name(), inst.name(),
                                   inst.jobs(), inst.machines(), std::vector<proc_time_t>(times.begin(), times.end()),
                                   reference);
}

// Failures to open come from check_readable as OSError. Faults in the lines arrive as
// reference_error and become ValueError here, since the translator in bind_instance handles
// instance_file_error alone.
py::dict read_references(const std::filesystem::path& path) {
    check_readable(path);
    std::vector<reference_entry> entries;
    try {
        entries = read_reference_file(path.string());
    } catch (const reference_error& bad) {
        throw py::value_error(bad.what());
    }
    py::dict table;
    // A Python dict keeps insertion order, so the keys come out in the order of entries.
    for (const reference_entry& entry : entries) table[py::str(entry.name)] = entry.flowtime;
    return table;
}

std::string instance_repr(const instance& inst) {
    std::string text = "Instance(";
    // Python's own repr does the quoting, so a quote or newline in the name comes out escaped.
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
            // An exception of another type leaves this lambda uncaught, and pybind11 passes it on
            // to the next translator.
            if (failure) std::rethrow_exception(failure);
        } catch (const instance_file_error& e) {
            // The message names a path, which may hold any bytes.
            PyErr_SetString(PyExc_ValueError, utf8_text(e.what()).c_str());
        }
    });

    // No setter is bound and no bound method changes the instance, which the shared storage behind
    // times depends on.
    py::class_<instance>(module, "Instance",
                         R"doc(A permutation flow shop instance with blocking: processing times of jobs on
machines, a name and an optional reference flowtime.

Instances are immutable values, checked when made, so every one can be
solved.

Parameters
----------
times : array_like of int, shape (jobs, machines)
    Non-negative processing times, one row per job and one column per
    machine in machine order.
name : str, optional
    The instance's name (empty when None).
reference : int, optional
    The reference flowtime deviations are measured against.

Raises
------
ValueError
    For data that cannot form an instance.
TypeError
    For values that are not integers.

Examples
--------
>>> import fsb
>>> fsb.Instance([[2, 3], [4, 1], [1, 2]], name="small")
Instance('small', jobs=3, machines=2)
)doc")
        .def(py::init([](const py::object& times, std::optional<std::string> name, const py::object& reference) {
                 return instance_from_times(times, std::move(name), reference);
             }),
             py::arg("times"), py::arg("name") = py::none(), py::arg("reference") = py::none())
        .def_static("benchmark", &benchmark_of, py::arg("id"),
                    R"doc(A compiled-in benchmark instance with its stored reference flowtime.

The 150 instances come in groups of ten of one size: ids 0 to 119 are
Taillard's ta001 to ta120 in their order, 120 to 149 the first machines of
the 200- and 500-job ones (200 x 5, 500 x 5, 500 x 10).

Parameters
----------
id : int or str
    The id, 0 to 149, or the instance's name ("ta081" is id 80).

Returns
-------
Instance

Raises
------
ValueError
    For an id or name of no benchmark instance.
TypeError
    For a key that is neither an int nor a str.

Examples
--------
>>> import fsb
>>> fsb.Instance.benchmark("ta081").benchmark_id
80
>>> fsb.Instance.benchmark(0)
Instance('ta001', jobs=20, machines=5, reference=14953)
)doc")
        .def_static("read", &read_instances, py::arg("path"), py::arg("format") = py::none(),
                    R"doc(The instances of a text file, in file order.

Parameters
----------
path : str or os.PathLike
format : {"taillard", "vrf"}, optional
    "taillard": one row of times per machine, with or without Taillard's
    text lines; "vrf": one row of "machine time" pairs per job. None tells
    them apart by the content.

Returns
-------
list of Instance
    Named after the file: NAME, or NAME#1, NAME#2, ... for several.

Raises
------
FileNotFoundError, IsADirectoryError, PermissionError
    When the file cannot be opened, as Python's open raises them.
ValueError
    Naming the file, and the line, of the first fault in its content.

Examples
--------
>>> import os, tempfile, fsb
>>> path = os.path.join(tempfile.mkdtemp(), "shop.txt")
>>> fsb.Instance([[2, 3], [4, 1], [1, 2]]).write(path)
>>> fsb.Instance.read(path)
[Instance('shop', jobs=3, machines=2)]
)doc")
        .def_static("read_one", &read_one_instance, py::arg("path"), py::arg("format") = py::none(),
                    R"doc(The one instance of a text file, as Instance.read reads it.

Parameters
----------
path : str or os.PathLike
format : {"taillard", "vrf"}, optional

Returns
-------
Instance

Raises
------
FileNotFoundError, IsADirectoryError, PermissionError
    When the file cannot be opened.
ValueError
    For a fault in its content, or a file holding more than one instance.

Examples
--------
>>> import os, tempfile, fsb
>>> path = os.path.join(tempfile.mkdtemp(), "shop.txt")
>>> fsb.Instance([[2, 3], [4, 1], [1, 2]]).write(path)
>>> fsb.Instance.read_one(path).jobs
3
)doc")
        .def(
            "write",
            [](const instance& inst, const std::filesystem::path& path, const std::string& format) {
                // The format name is resolved before the writer is entered, so an unknown one
                // leaves an existing file untouched.
                write_instance_file(path, inst, format_named(format));
            },
            py::arg("path"), py::arg("format") = "taillard",
            R"doc(Writes the instance to a file, replacing it.

Instance.read gives back its times, named after the file; the reference
flowtime is not written.

Parameters
----------
path : str or os.PathLike
format : {"taillard", "vrf"}, default "taillard"

Raises
------
ValueError
    For an unknown format or a file that cannot be written.
)doc")
        .def("with_reference", &with_reference, py::arg("reference"),
             R"doc(The same instance with another reference flowtime.

Parameters
----------
reference : int or None
    The new reference; None for none.

Returns
-------
Instance
    Its name and times, the given reference; no longer a benchmark instance.

Examples
--------
>>> import fsb
>>> fsb.Instance([[2, 3], [4, 1], [1, 2]], name="small").with_reference(25)
Instance('small', jobs=3, machines=2, reference=25)
)doc")
        .def_property_readonly("name", &instance::name, "The instance's name; empty when it was given none.")
        .def_property_readonly("jobs", &instance::jobs, "Number of jobs.")
        .def_property_readonly("machines", &instance::machines, "Number of machines.")
        .def_property_readonly("times", &times_view,
                               R"doc(The processing times, shape (jobs, machines), int16: a read-only view of the
instance's own storage, valid for as long as the view is.
)doc")
        .def_property_readonly("reference", &instance::reference,
                               "The reference flowtime deviations are measured against, or None.")
        .def_property_readonly(
            "benchmark_id",
            [](const instance& inst) -> std::optional<std::int32_t> {
                // A negative id marks an instance that is no benchmark; 0 is a real id, that of
                // ta001, and must not become None.
                if (inst.benchmark_id() < 0) return std::nullopt;
                return inst.benchmark_id();
            },
            "The id for Instance.benchmark(id), or None for any other instance.")
        .def("__repr__", &instance_repr);
    module.def("read_references", &read_references, py::arg("path"),
               R"doc(The reference flowtimes of a references file (the programs' --references).

Parameters
----------
path : str or os.PathLike
    CSV lines "name,flowtime", after an optional header line
    "name,flowtime".

Returns
-------
dict of str to int
    The flowtime of every name, in file order.

Raises
------
FileNotFoundError, IsADirectoryError, PermissionError
    When the file cannot be opened.
ValueError
    Naming the file and line of the first fault.

Examples
--------
>>> import os, tempfile, fsb
>>> path = os.path.join(tempfile.mkdtemp(), "references.csv")
>>> _ = open(path, "w").write("name,flowtime\nshop.txt,25\n")
>>> fsb.read_references(path)
{'shop.txt': 25}
)doc");
}

}  // namespace fsb::python

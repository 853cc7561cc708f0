/*
 * Turns Python numbers into int64 for the bindings, integer_array for whole arrays and
 * clamped_integer for single ints, both refusing other kinds of value before a cast could change
 * them.
 */
#include "integer_array.hpp"

#include <cstdint>
#include <limits>
#include <string>

namespace py = pybind11;

namespace fsb::python {

py::array_t<std::int64_t, py::array::forcecast> integer_array(const py::handle& data, const char* what,
                                                              int dimensions) {
    const py::array array = py::module_::import("numpy").attr("asarray")(data);
    if (array.ndim() != dimensions)
        throw py::value_error(std::string(what) + " must have " + std::to_string(dimensions) +
                              (dimensions == 1 ? " dimension" : " dimensions") + ", not " +
                              std::to_string(array.ndim()));
    // An empty list becomes a float array; it has no element to refuse.
    const char kind = array.dtype().kind();
    // Kinds i and u are numpy's signed and unsigned integers, so bool arrays (kind b) are refused
    // along with floats.
    if (array.size() > 0 && kind != 'i' && kind != 'u')
        throw py::type_error(std::string(what) + " must hold integers, not " +
                             py::str(array.dtype()).cast<std::string>());
    // Unsigned values beyond int64 would wrap round to negative ones: they
    // are refused as too large, not taken for negative.
    if (kind == 'u' && array.size() > 0 &&
        py::module_::import("numpy")
            .attr("any")(array.attr("__gt__")(py::int_(std::numeric_limits<std::int64_t>::max())))
            .cast<bool>())
        throw py::value_error(std::string(what) + " holds a value above " +
                              std::to_string(std::numeric_limits<std::int64_t>::max()));
    // Any elements are integers within int64 by now, so the forced cast changes their width and
    // not their value.
    return py::array_t<std::int64_t, py::array::forcecast>::ensure(array);
}

std::int64_t clamped_integer(const py::handle& value, const char* what) {
    if (py::isinstance<py::bool_>(value) || PyIndex_Check(value.ptr()) == 0)
        throw py::type_error(std::string(what) + " must be an int, not " +
                             py::str(py::type::of(value).attr("__name__")).cast<std::string>());
    // Gives a real Python int for whatever passed the index check, such as a numpy integer.
    const py::int_ number(py::reinterpret_borrow<py::object>(value));
    int overflow = 0;
    // Out of range, this call sets overflow to 1 or -1 instead of raising: 2**70 ends as the int64
    // maximum, -2**70 as the minimum.
    const long long clamped = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    if (overflow > 0) return std::numeric_limits<std::int64_t>::max();
    if (overflow < 0) return std::numeric_limits<std::int64_t>::min();
    return clamped;
}

}  // namespace fsb::python

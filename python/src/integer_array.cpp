#include "integer_array.hpp"

#include <string>

namespace py = pybind11;

namespace fsb::python {

py::array_t<std::int64_t, py::array::forcecast> integer_array(const py::handle& data, const char* what, int dimensions) {
    const py::array array = py::module_::import("numpy").attr("asarray")(data);
    if (array.ndim() != dimensions)
        throw py::value_error(std::string(what) + " must have " + std::to_string(dimensions) +
                              (dimensions == 1 ? " dimension" : " dimensions") + ", not " +
                              std::to_string(array.ndim()));
    // An empty list becomes a float array; it has no element to refuse.
    const char kind = array.dtype().kind();
    if (array.size() > 0 && kind != 'i' && kind != 'u')
        throw py::type_error(std::string(what) + " must hold integers, not " +
                             py::str(array.dtype()).cast<std::string>());
    return py::array_t<std::int64_t, py::array::forcecast>::ensure(array);
}

}  // namespace fsb::python

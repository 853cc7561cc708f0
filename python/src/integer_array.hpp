#pragma once
// Integer data from Python: lists, tuples and numpy arrays alike become one
// int64 array, refusing the wrong number of dimensions and any element type
// but integers, so that 2.5 is never truncated to 2 on the way in.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>

namespace fsb::python {

// what names the argument in the messages: ValueError for the dimensions,
// TypeError for the element type.
pybind11::array_t<std::int64_t, pybind11::array::forcecast> integer_array(const pybind11::handle& data,
                                                                          const char* what, int dimensions);

// A Python int as int64, one beyond its range clamped to its nearer end, so
// that a range check refuses it as the ValueError it is, never a failed
// cast; TypeError naming what for anything but an int (bool included).
std::int64_t clamped_integer(const pybind11::handle& value, const char* what);

}  // namespace fsb::python

#pragma once
// The job arrays of the kernels (fsb.Evaluator): one-dimensional numpy
// arrays of dtype uint16, the width of a job inside the searches, read and
// written where they lie. Anything else is refused with a ValueError
// rather than converted, since a converted copy would hide that a kernel
// meant to change the array in place did not.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <vector>

#include "types.hpp"

namespace fsb::python {

// A C-contiguous uint16 array: the argument itself when its layout allows,
// otherwise a contiguous copy (never for a writable one, see below).
using job_array = pybind11::array_t<job_t, pybind11::array::c_style>;

// The argument as a job array; ValueError for another type or dtype or
// another number of dimensions. writable: the kernel changes it in place,
// so it must be C-contiguous and writable, never copied.
job_array job_array_argument(const pybind11::handle& data, const char* what, bool writable = false);

// The cheap check of the jobs of a kernel's sequence, one pass with a flag
// per job: every value a job of the instance and none twice. Sized by the
// instance once; the flags are cleared again after each check.
class job_check {
public:
    explicit job_check(position_t jobs) : jobs_(jobs), seen_(static_cast<std::size_t>(jobs)) {}

    // Distinct jobs of the instance (a partial sequence); ValueError
    // otherwise. what names the argument in the message.
    void distinct(const job_t* jobs, position_t count, const char* what);
    // Every job once (a permutation); ValueError otherwise.
    void permutation(const job_t* jobs, position_t count, const char* what);

private:
    position_t jobs_;
    std::vector<std::uint8_t> seen_;
};

}  // namespace fsb::python

/*
 * Admits job arrays from Python to the kernels. job_array_argument tests type, dtype, dimensions
 * and, for in-place use, writability and layout; job_check looks at the values. The flags in seen_
 * are all zero between checks, and each check has to leave them so.
 */
#include "job_array.hpp"

#include <string>

namespace py = pybind11;

namespace fsb::python {

job_array job_array_argument(const py::handle& data, const char* what, bool writable) {
    const std::string name(what);
    if (!py::isinstance<py::array>(data))
        throw py::value_error(name + " must be a numpy array of dtype uint16, not " +
                              py::str(py::type::handle_of(data).attr("__name__")).cast<std::string>() +
                              " (np.asarray(" + name + ", dtype=np.uint16) makes one)");
    const auto array = py::reinterpret_borrow<py::array>(data);
    if (!array.dtype().is(py::dtype::of<job_t>()))
        throw py::value_error(name + " must have dtype uint16, not " + py::str(array.dtype()).cast<std::string>());
    if (array.ndim() != 1) throw py::value_error(name + " must have 1 dimension, not " + std::to_string(array.ndim()));
    if (writable) {
        // A kernel that changes the array must see the caller's memory.
        if (!array.writeable()) throw py::value_error(name + " is changed in place and must be writable");
        if (!job_array::check_(array))
            throw py::value_error(name + " is changed in place and must be C-contiguous (np.ascontiguousarray)");
    }
    // A strided read-only argument such as a[::2] is copied to contiguous memory here; a writable
    // one has passed check_ and comes back as the same array.
    return job_array::ensure(array);
}

void job_check::distinct(const job_t* jobs, position_t count, const char* what) {
    // The flags are cleared on the way out, error or not, so that the next
    // check starts from none seen without a pass over all of them.
    position_t i = 0;
    std::string fault;
    for (; i < count; ++i) {
        // The range test has to come before the job is used as an index, since seen_ has just
        // jobs_ entries.
        const job_t job = jobs[i];
        if (job >= jobs_) {
            fault = std::string(what) + " holds " + std::to_string(job) + ", not a job of the instance (jobs 0 to " +
                    std::to_string(jobs_ - 1) + ")";
            break;
        }
        if (seen_[job] != 0) {
            fault = std::string(what) + " holds job " + std::to_string(job) + " twice";
            break;
        }
        seen_[job] = 1;
    }
    // i is where the loop stopped: for jobs 3, 1, 3 it is 2, so the flags of 3 and 1 are cleared,
    // and a job out of range is not used as an index.
    for (position_t k = 0; k < i; ++k) seen_[jobs[k]] = 0;
    if (!fault.empty()) throw py::value_error(fault);
}

void job_check::permutation(const job_t* jobs, position_t count, const char* what) {
    // With exactly jobs_ entries, distinct jobs in range can only be all of them.
    if (count != jobs_)
        throw py::value_error(std::string(what) + " must hold all " + std::to_string(jobs_) + " jobs, not " +
                              std::to_string(count));
    distinct(jobs, count, what);
}

}  // namespace fsb::python

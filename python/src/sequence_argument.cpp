/*
 * Turns a Python sequence into job indices: integer_array settles shape and element type, then
 * each int64 is range-checked and narrowed.
 */
#include "sequence_argument.hpp"

#include <limits>
#include <string>

#include "integer_array.hpp"

namespace py = pybind11;

namespace fsb::python {

std::vector<job_t> sequence_argument(const instance& inst, const py::handle& sequence) {
    const auto values = integer_array(sequence, "sequence", 1);
    const auto view = values.unchecked<1>();
    std::vector<job_t> jobs(static_cast<std::size_t>(view.shape(0)));
    for (py::ssize_t i = 0; i < view.shape(0); ++i) {
        const std::int64_t job = view(i);
        // Must precede the cast, which could turn an oversized value into another job's index.
        // Values from inst.jobs() to job_t's maximum pass here.
        if (job < 0 || job > std::numeric_limits<job_t>::max())
            throw py::value_error("job " + std::to_string(job) + " is not a job of instance " + inst.name() +
                                  " (jobs 0 to " + std::to_string(inst.jobs() - 1) + ")");
        jobs[static_cast<std::size_t>(i)] = static_cast<job_t>(job);
    }
    return jobs;
}

}  // namespace fsb::python

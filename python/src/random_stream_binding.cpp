/*
 * Gives Python the programs' random stream and the acceptance rule that draws from it, so a loop
 * written in Python can repeat a program's decisions. The calls that advance a stream first claim
 * its taken flag through exclusive_use, because a search running without the GIL may be drawing
 * from the same object. Reading the state claims nothing and leaves the stream where it is. The
 * numbers depend on the order of the calls, so an extra or missing draw shifts every later
 * decision.
 */
#include <pybind11/pybind11.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "bindings.hpp"
#include "exclusive_use.hpp"
#include "instances/instance.hpp"
#include "random_stream_object.hpp"
#include "search/acceptance_temperature.hpp"

namespace py = pybind11;

namespace fsb::python {

namespace {

int draw(random_stream_object& self) {
    // The GIL alone would not protect the stream here, since the searches draw from it without
    // holding it.
    const exclusive_use use(self.taken, "RandomStream");
    return self.stream.draw();
}

// One call can advance the stream more than once: over [0, 1] the draws 0 and 32767 give exactly
// 0.0 and 1.0 and are redrawn. With seed 1 the first draw is 41, so the result is 41 / 32767 =
// 0.001251.
double uniform_draw(random_stream_object& self, double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) throw py::value_error("the bounds of a uniform draw must be finite");
    // Over [0, 1] the draw is redrawn while it is exactly 0.0 or 1.0; over
    // an interval holding only such values it would never return.
    if (a == b && (a == 0.0 || a == 1.0))
        throw py::value_error("a uniform draw over [" + py::repr(py::float_(a)).cast<std::string>() + ", " +
                              py::repr(py::float_(b)).cast<std::string>() + "] would be redrawn forever");
    // Claimed only after the bounds are checked, so a refused call neither takes the stream nor
    // uses up a draw.
    const exclusive_use use(self.taken, "RandomStream");
    return self.stream.uniform_draw(a, b);
}

// Uses one draw even when the outcome is already certain, which keeps the stream in step with
// tosken. For current 100, candidate 101 and temperature 1 the threshold is exp(-1) * 32767
// truncated, 12054, so draws 0 to 12053 accept.
bool accepts(random_stream_object& rng, flowtime_t current, flowtime_t candidate, double temperature) {
    const exclusive_use use(rng.taken, "RandomStream");
    return accepts_candidate(rng.stream, current, candidate, temperature);
}

}  // namespace

void bind_random_stream(py::module_& module) {
    py::class_<random_stream_object>(module, "RandomStream",
                                     R"doc(The programs' random stream: a 32-bit linear congruential generator
whose draws are 0 to 32767, the same numbers on every platform.

A replication with seed S draws from RandomStream(S) in the order its
search states, so a Python loop over the kernels of fsb.Evaluator that
draws in the same order makes the same decisions as the program.

Parameters
----------
seed : int
    0 to 4294967295; the programs seed replication r with first_seed + r
    (100 + r by default).

Examples
--------
>>> import fsb
>>> stream = fsb.RandomStream(100)
>>> [stream.draw() for _ in range(3)]
[365, 1216, 5415]
>>> again = fsb.RandomStream(stream.state)  # the state is a seed that goes on from here
>>> again.draw() == stream.draw()
True
)doc")
        .def(py::init([](std::int64_t seed) {
                 // Taken as 64 bits so that -1 or 4294967296 reaches this check and gets its
                 // message; the cast below would wrap them to other seeds.
                 if (seed < 0 || seed > 4294967295)
                     throw py::value_error("seed must be from 0 to 4294967295, not " + std::to_string(seed));
                 // The atomic flag makes the object neither copyable nor movable, so it is built
                 // on the heap and pybind11 takes ownership of the pointer.
                 return new random_stream_object(static_cast<std::uint32_t>(seed));
             }),
             py::arg("seed"))
        .def("draw", &draw, R"doc(The next draw, 0 to 32767.

Returns
-------
int

Examples
--------
>>> import fsb
>>> fsb.RandomStream(1).draw()
41
)doc")
        .def("uniform_draw", &uniform_draw, py::arg("a") = 0.0, py::arg("b") = 1.0,
             R"doc(A float in [a, b] from one draw, draw / 32767 * (b - a) + a, drawn again
while it is exactly 0.0 or 1.0, as the programs do.

Parameters
----------
a, b : float
    The interval (finite).

Returns
-------
float

Examples
--------
>>> import fsb
>>> round(fsb.RandomStream(1).uniform_draw(), 6)
0.001251
)doc")
        .def_property_readonly(
            "state", [](const random_stream_object& self) { return self.stream.state(); },
            "The generator's state, 0 to 4294967295: RandomStream(state) goes on with the same draws.")
        .def("__repr__", [](const random_stream_object& self) {
            // Shows the current state, not the seed first given, so the text changes with each
            // draw and evaluating it yields a stream that goes on from here.
            return "RandomStream(" + std::to_string(self.stream.state()) + ")";
        });

    // Bound without a wrapper, as it touches no stream. In the example the times sum to 13, so 13
    // / (10 * 3 * 2) * 0.5 = 0.1083.
    module.def("acceptance_temperature", &acceptance_temperature, py::arg("instance"), py::arg("factor"),
               R"doc(The temperature of the acceptance of worse candidates in tosken and ig:
the sum of all processing times / (10 * jobs * machines) * factor.

Parameters
----------
instance : Instance
factor : float
    The program's temperature factor (tosken 0.2, ig 0.4 by default).

Returns
-------
float

Examples
--------
>>> import fsb
>>> fsb.acceptance_temperature(fsb.Instance([[2, 3], [4, 1], [1, 2]]), 0.5)
0.1083...
)doc");
    module.def("accepts", &accepts, py::arg("stream"), py::arg("current"), py::arg("candidate"), py::arg("temperature"),
               R"doc(tosken's acceptance test: one draw, accepted when it is below
exp((current - candidate) / temperature) * 32767 truncated (32767 for a
candidate no worse, 0 for a worse one at a temperature not above 0).

ig draws its own test: a worse candidate is taken when
stream.uniform_draw() < exp(-(candidate - current) / temperature), and one
no worse without a draw.

Parameters
----------
stream : RandomStream
    Draws once.
current, candidate : int
    Total flowtimes.
temperature : float
    From acceptance_temperature.

Returns
-------
bool

Examples
--------
>>> import fsb
>>> fsb.accepts(fsb.RandomStream(1), 100, 100, 0.5)
True
>>> fsb.accepts(fsb.RandomStream(1), 100, 200, 0.5)
False
)doc");
}

}  // namespace fsb::python

// Solving from Python. The search runs in its own thread, without the GIL;
// the calling thread waits for it with the GIL released, waking every
// WAKE_INTERVAL to run the signal handlers (so Ctrl-C in the main thread
// cancels the search) and to hand the improvements the search queued to the
// Python callback. The callback therefore runs in the caller's thread,
// between two wake-ups, never inside the search loops. Every solve has a
// cancellation of its own, which the package cancels from any thread (an
// interrupt, the interpreter's exit): the search then ends within
// milliseconds and the solve returns what it found, marked cancelled.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "bindings.hpp"
#include "instances/instance.hpp"
#include "programs/program_table.hpp"
#include "python_program.hpp"
#include "search/program.hpp"
#include "search/search_clock.hpp"
#include "search/solve.hpp"
#include "search/time_budget.hpp"
#include "worker_thread.hpp"

namespace py = pybind11;

namespace fsb::python {

const program& program_named(const std::string& name) {
    const program* const entry = find_program(name);
    if (entry == nullptr)
        throw py::value_error("unknown program '" + name + "' (the programs are " + program_names() + ")");
    return *entry;
}

// The program's defaults, but the parameters given by name.
parameter_values values_of(const program* entry, const std::string& name, const py::object& parameters) {
    parameter_values values = entry->defaults();
    if (!parameters.is_none()) {
        if (!py::isinstance<py::dict>(parameters)) throw py::type_error("parameters must be a dict or None");
        for (const auto& [key, value] : parameters.cast<py::dict>()) {
            const std::string parameter_name = py::str(key);
            std::size_t k = 0;
            while (k < entry->parameters.size() && entry->parameters[k].name != parameter_name) ++k;
            if (k == entry->parameters.size()) {
                std::string known;
                for (const program_parameter& parameter : entry->parameters)
                    known += (known.empty() ? "" : ", ") + ("'" + std::string(parameter.name) + "'");
                throw py::value_error("unknown parameter '" + parameter_name + "' of " + name +
                                      " (its parameters are " + known + ")");
            }
            if (!py::isinstance<py::int_>(value) && !py::isinstance<py::float_>(value))
                throw py::type_error("parameter '" + parameter_name + "' must be a number");
            // An int beyond every double is out of range, not a failed cast.
            double number = 0.0;
            try {
                number = py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>();
            } catch (const py::error_already_set& beyond) {
                if (!beyond.matches(PyExc_OverflowError)) throw;
                number = value.attr("__gt__")(0).cast<bool>() ? std::numeric_limits<double>::infinity()
                                                              : -std::numeric_limits<double>::infinity();
            }
            const std::string problem = value_problem(entry->parameters[k], number);
            if (!problem.empty())
                throw py::value_error(parameter_name + " " + problem + ", not " + std::string(py::str(value)));
            values[k] = number;
        }
    }
    return values;
}

namespace {

// The parameters as results rows record them.
std::string parameters_text(const py::object& program, const py::object& parameters) {
    const chosen_program chosen(program);
    return chosen.entry().parameters_text(values_of(&chosen.entry(), chosen.name(), parameters));
}

// A count's value as an int, any other as a float.
py::object parameter_number(const program_parameter& parameter, double value) {
    return parameter.integral ? py::object(py::int_(static_cast<long long>(value))) : py::object(py::float_(value));
}

// (name, description, ((parameter, default, description, integral, lowest,
// lowest_excluded, highest, (tuning lowest, tuning highest)), ...)) per
// program; highest is inf for a parameter without an upper bound.
py::list program_list() {
    py::list programs;
    for (const program* entry : program_table()) {
        py::list parameters;
        for (const program_parameter& parameter : entry->parameters) {
            parameters.append(py::make_tuple(
                std::string(parameter.name), parameter_number(parameter, parameter.default_value),
                std::string(parameter.description), parameter.integral,
                parameter_number(parameter, parameter.valid.lowest), parameter.valid.lowest_excluded,
                std::isinf(parameter.valid.highest) ? py::object(py::float_(parameter.valid.highest))
                                                    : parameter_number(parameter, parameter.valid.highest),
                py::make_tuple(parameter_number(parameter, parameter.tuning_lowest),
                               parameter_number(parameter, parameter.tuning_highest))));
        }
        programs.append(py::make_tuple(std::string(entry->name), std::string(entry->description), parameters));
    }
    return programs;
}

// Seconds to the microsecond, as the programs' traces carry the moment (elapsed_us): the
// millisecond ticks the budget is measured in would put a short search's improvements at 0,
// 0.001, 0.002 s.
double seconds_of(std::int64_t microseconds) { return static_cast<double>(microseconds) / 1e6; }

py::object improvement_tuple(const improvement& found) {
    return py::make_tuple(seconds_of(found.elapsed_us), found.step, found.flowtime);
}

py::tuple solve_in_thread(const instance& inst, const py::object& program, std::uint32_t seed, std::int32_t iterations,
                          double time_limit_ms, bool cpu_clock, const py::object& on_improvement,
                          const py::object& parameters, solve_cancellation& cancellation, int threads) {
    chosen_program chosen(program);
    const replication_search search =
        chosen.search(values_of(&chosen.entry(), chosen.name(), parameters), cancellation);
    worker_mailbox<std::vector<improvement>> mailbox;
    std::atomic<bool>& cancel = cancellation.flag;
    solve_settings settings;
    settings.seed = seed;
    settings.budget = search_budget{iterations, time_limit_ms};
    if (cpu_clock) settings.clock = thread_cpu_milliseconds;
    settings.cancel = &cancel;
    settings.threads = threads;
    std::atomic<bool> short_of_threads{false};
    settings.short_of_threads = &short_of_threads;
    settings.on_improvement = [&mailbox](const improvement& found) { mailbox.post(found); };

    // The whole solve on the microsecond form of its clock, read in the search's thread (the CPU
    // clock is the thread's): it encloses the search clock's own start and end, so the time to
    // best never exceeds it.
    std::uint64_t (*const fine_clock)() = cpu_clock ? thread_cpu_microseconds : steady_microseconds;
    solve_result result;
    std::int64_t total_us = 0;
    std::exception_ptr failure;
    worker_thread worker(cancel, [&] {
        try {
            const std::uint64_t start_us = fine_clock();
            result = search(inst, settings);
            total_us = static_cast<std::int64_t>(fine_clock() - start_us);
        } catch (...) {
            failure = std::current_exception();
        }
        mailbox.finish();
    });

    py::list trace;
    std::int64_t best_us = 0;  // the last improvement's moment: the best's, which the clock stamped then
    for (bool finished = false; !finished;) {
        std::vector<improvement> arrived;
        finished = mailbox.wait(arrived);
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
        for (const improvement& found : arrived) {
            best_us = found.elapsed_us;
            py::object entry = improvement_tuple(found);
            trace.append(entry);
            if (!on_improvement.is_none()) on_improvement(*entry);
        }
    }
    worker.join();
    chosen.raise_failure();
    if (failure) std::rethrow_exception(failure);

    py::list sequence;
    for (const job_t job : result.sequence) sequence.append(job);
    return py::make_tuple(sequence, result.flowtime, seconds_of(best_us), seconds_of(total_us), trace, result.cancelled,
                          result.steps, short_of_threads.load());
}

}  // namespace

void bind_solve(py::module_& module) {
    py::class_<solve_cancellation>(module, "_Cancellation", "The cancellation token of one solve; used by fsb.solve.")
        .def(py::init<>())
        .def(
            "cancel", [](solve_cancellation& self) { self.flag.store(true); },
            "Ends the solve within milliseconds, from any thread.")
        .def_property_readonly("cancelled", [](const solve_cancellation& self) { return self.flag.load(); });
    module.def("_solve", &solve_in_thread, py::arg("instance"), py::arg("program"), py::arg("seed"),
               py::arg("iterations"), py::arg("time_limit_ms"), py::arg("cpu_clock"), py::arg("on_improvement"),
               py::arg("parameters"), py::arg("cancellation"), py::arg("threads"),
               "One replication of a program's search; use fsb.solve. Returns (sequence, flowtime, time_to_best_s, "
               "total_time_s, trace, cancelled, steps, short_of_threads).");
    module.def("_programs", &program_list, "The program table; use fsb.programs.");
    module.attr("_DEFAULT_TIME_FACTOR") = DEFAULT_TIME_FACTOR;
    module.def("_default_budget_ms", &default_budget_ms, py::arg("instance"),
               "The programs' own time budget of a replication on instance, in milliseconds; used by fsb.solve and "
               "fsb.run.");
    module.def("_parameters_text", &parameters_text, py::arg("program"), py::arg("parameters"),
               "The parameters as results rows record them; used by fsb.run.");
}

}  // namespace fsb::python

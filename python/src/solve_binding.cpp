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
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bindings.hpp"
#include "instances/instance.hpp"
#include "programs/program_table.hpp"
#include "search/program.hpp"
#include "search/solve.hpp"

namespace py = pybind11;

namespace fsb::python {

namespace {

constexpr std::chrono::milliseconds WAKE_INTERVAL{50};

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
            const double number = value.cast<double>();
            const std::string problem = value_problem(entry->parameters[k], number);
            if (!problem.empty())
                throw py::value_error(parameter_name + " " + problem + ", not " + std::string(py::str(value)));
            values[k] = number;
        }
    }
    return values;
}

replication_search search_of(const std::string& name, const py::object& parameters) {
    const program& entry = program_named(name);
    return entry.search(values_of(&entry, name, parameters));
}

// The parameters as results rows record them.
std::string parameters_text(const std::string& name, const py::object& parameters) {
    const program& entry = program_named(name);
    return entry.parameters_text(values_of(&entry, name, parameters));
}

// (name, description, ((parameter, default, description), ...)) per program.
py::list program_list() {
    py::list programs;
    for (const program* entry : program_table()) {
        py::list parameters;
        for (const program_parameter& parameter : entry->parameters) {
            const py::object value = parameter.integral
                                         ? py::object(py::int_(static_cast<long long>(parameter.default_value)))
                                         : py::object(py::float_(parameter.default_value));
            parameters.append(py::make_tuple(std::string(parameter.name), value, std::string(parameter.description)));
        }
        programs.append(py::make_tuple(std::string(entry->name), std::string(entry->description), parameters));
    }
    return programs;
}

// The cancellation token of one solve, made and cancelled by the package.
struct solve_cancellation {
    std::atomic<bool> flag{false};
};

// What the search thread hands to the waiting one.
struct search_mailbox {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<improvement> improvements;
    bool finished = false;
};

// Owns the search thread: however the wait ends (a signal, an exception of
// the callback), the search is cancelled and joined before its storage on
// the caller's stack goes away.
class search_thread {
public:
    template <typename work>
    search_thread(std::atomic<bool>& cancel, work&& body) : cancel_(cancel), thread_(std::forward<work>(body)) {}
    search_thread(const search_thread&) = delete;
    search_thread& operator=(const search_thread&) = delete;
    ~search_thread() {
        if (!thread_.joinable()) return;
        cancel_.store(true);
        join();
    }
    void join() {
        py::gil_scoped_release unlocked;
        thread_.join();
    }

private:
    std::atomic<bool>& cancel_;
    std::thread thread_;
};

py::object improvement_tuple(const improvement& found) {
    return py::make_tuple(found.elapsed_ms / 1000.0, found.step, found.flowtime);
}

py::tuple solve_in_thread(const instance& inst, const std::string& program, std::uint32_t seed, std::int32_t iterations,
                          double time_limit_ms, bool cpu_clock, const py::object& on_improvement,
                          const py::object& parameters, solve_cancellation& cancellation, int threads) {
    const replication_search search = search_of(program, parameters);
    search_mailbox mailbox;
    std::atomic<bool>& cancel = cancellation.flag;
    solve_settings settings;
    settings.seed = seed;
    settings.budget = search_budget{iterations, time_limit_ms};
    if (cpu_clock) settings.clock = thread_cpu_milliseconds;
    settings.cancel = &cancel;
    settings.threads = threads;
    std::atomic<bool> short_of_threads{false};
    settings.short_of_threads = &short_of_threads;
    settings.on_improvement = [&mailbox](const improvement& found) {
        {
            const std::lock_guard<std::mutex> lock(mailbox.mutex);
            mailbox.improvements.push_back(found);
        }
        mailbox.changed.notify_one();
    };

    solve_result result;
    std::exception_ptr failure;
    search_thread worker(cancel, [&] {
        try {
            result = search(inst, settings);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(mailbox.mutex);
            mailbox.finished = true;
        }
        mailbox.changed.notify_one();
    });

    py::list trace;
    for (bool finished = false; !finished;) {
        std::vector<improvement> arrived;
        {
            py::gil_scoped_release unlocked;
            std::unique_lock<std::mutex> lock(mailbox.mutex);
            mailbox.changed.wait_for(lock, WAKE_INTERVAL,
                                     [&] { return mailbox.finished || !mailbox.improvements.empty(); });
            arrived.swap(mailbox.improvements);
            finished = mailbox.finished;
        }
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
        for (const improvement& found : arrived) {
            py::object entry = improvement_tuple(found);
            trace.append(entry);
            if (!on_improvement.is_none()) on_improvement(*entry);
        }
    }
    worker.join();
    if (failure) std::rethrow_exception(failure);

    py::list sequence;
    for (const job_t job : result.sequence) sequence.append(job);
    return py::make_tuple(sequence, result.flowtime, result.time_to_best_ms / 1000.0, result.total_time_ms / 1000.0,
                          trace, result.cancelled, short_of_threads.load());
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
               "total_time_s, trace, cancelled, short_of_threads).");
    module.def("_programs", &program_list, "The program table; use fsb.programs.");
    module.def("_parameters_text", &parameters_text, py::arg("program"), py::arg("parameters"),
               "The parameters as results rows record them; used by fsb.run.");
}

}  // namespace fsb::python

/*
 * Lets a search written in Python run like a compiled program. chosen_program takes a program's
 * name or a Python object, and search() returns the function that runs one replication; for a
 * Python program it takes the GIL and calls replicate. That makes a search_context, passes it to
 * the Python function and turns what was recorded into a solve_result. A Python error does not
 * leave replicate as an exception: it is kept in failure_, the run is cancelled, and raise_failure
 * throws it when called.
 */
#include "python_program.hpp"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>

#include "instances/instance.hpp"
#include "job_array.hpp"
#include "random_stream_object.hpp"
#include "search/search_clock.hpp"
#include "search/solve.hpp"
#include "sequence_argument.hpp"

namespace py = pybind11;

namespace fsb::python {

namespace {

// What a Python search sees of its replication: the stream seeded as the
// programs seed it, the clock with the budget and the run's token, and the
// best recorded, which is the replication's result. It ends with the
// replication: a context kept past it refuses every call, since its clock
// and its observer belong to the worker that ran it.
class search_context {
public:
    // inst_ is a plain reference, so the instance has to outlive the replication. The job flags
    // are sized once here and serve each record_best.
    search_context(const instance& inst, const solve_settings& settings, py::object stream)
        : inst_(inst),
          clock_(settings.clock, settings.budget, settings.cancel, settings.on_improvement),
          stream_(std::move(stream)),
          check_(inst.jobs()),
          seed_(settings.seed) {}

    // The comma runs open() first, so a closed context throws before the stream is handed out.
    const py::object& stream() const { return open(), stream_; }
    std::uint32_t seed() const { return seed_; }
    // A positive iteration count selects the iteration budget, otherwise the time limit counts, so
    // exactly one of iterations and time_limit is not None.
    py::object iterations() const {
        return clock_.budget().iterations > 0 ? py::object(py::int_(clock_.budget().iterations)) : py::none();
    }
    py::object time_limit() const {
        return clock_.budget().iterations > 0 ? py::none()
                                              : py::object(py::float_(clock_.budget().time_limit_ms / 1e3));
    }
    bool allows_another_step(std::int64_t completed) {
        open();
        if (completed < 0) throw py::value_error("completed must be at least 0, not " + std::to_string(completed));
        // The clock is told the count here, and close() gets the steps back from it through
        // steps_done.
        return clock_.allows_another_pass(completed);
    }
    bool cancelled() const { return open(), clock_.cancelled(); }
    py::object best() const { return recorded() ? py::object(py::int_(best_flowtime_)) : py::none(); }

    // All checks come before the first assignment, so a search that catches the ValueError carries
    // on with its last good record.
    void record_best(std::int64_t step, std::int64_t flowtime, const py::handle& sequence) {
        open();
        // last_step_ starts at 0, so a negative step is refused too, while repeating the last step
        // is allowed.
        if (step < last_step_)
            throw py::value_error("record_best: step " + std::to_string(step) + " is before the last recorded, " +
                                  std::to_string(last_step_));
        // Strictly lower: after 100, another 100 is refused and 99 is taken. Before the first
        // record the bound is NO_VALUE itself, which keeps that value free to mean nothing
        // recorded and lets the cast below lose nothing.
        if (flowtime < 0 || flowtime >= (recorded() ? best_flowtime_ : NO_VALUE))
            throw py::value_error("record_best: flowtime " + std::to_string(flowtime) +
                                  (recorded() ? " is not below the best recorded, " + std::to_string(best_flowtime_)
                                              : std::string(" is no total flowtime")));
        std::vector<job_t> jobs = permutation_of(sequence);
        last_step_ = step;
        best_flowtime_ = static_cast<flowtime_t>(flowtime);
        best_ = std::move(jobs);
        clock_.record_best(step, best_flowtime_);
    }

    // The replication's result; the context is closed from here on.
    solve_result close() {
        closed_ = true;
        // best_ is moved out, so only the first close() yields the sequence. Both times are ticks
        // counted from the clock's start.
        return {std::move(best_),
                best_flowtime_,
                clock_.best_found_tick() - clock_.start_tick(),
                clock_.now() - clock_.start_tick(),
                clock_.cancelled(),
                clock_.steps_done()};
    }
    bool recorded() const { return best_flowtime_ != NO_VALUE; }

private:
    void open() const {
        if (closed_) throw std::runtime_error("this SearchContext's replication has ended");
    }
    // The sequence as the row records it: every job once, checked here,
    // since a row holds nothing else; its flowtime is for the driver's
    // check of the result.
    std::vector<job_t> permutation_of(const py::handle& sequence) {
        std::vector<job_t> jobs = sequence_argument(inst_, sequence);
        check_.permutation(jobs.data(), static_cast<position_t>(jobs.size()), "record_best: sequence");
        return jobs;
    }

    const instance& inst_;
    search_clock clock_;
    py::object stream_;
    job_check check_;
    std::uint32_t seed_;
    std::int64_t last_step_ = 0;
    flowtime_t best_flowtime_ = NO_VALUE;
    std::vector<job_t> best_;
    bool closed_ = false;
};

// A parameter's value as the search function gets it: a count as an int.
py::object parameter_value(const program_parameter& parameter, double value) {
    // Values travel as doubles; the cast turns 8.0 back into 8, so Python code can use it as a
    // count, in range() for example.
    return parameter.integral ? py::object(py::int_(static_cast<long long>(value))) : py::object(py::float_(value));
}

}  // namespace

// Either branch leaves entry_ pointing at the entry that describes the program. own_entry_ is set
// only for a Python one, and search() tells the two apart by it.
chosen_program::chosen_program(const py::object& given) {
    if (py::isinstance<py::str>(given)) {
        name_ = given.cast<std::string>();
        entry_ = &program_named(name_);
        return;
    }
    if (!py::hasattr(given, "solve") || !py::hasattr(given, "parameters"))
        throw py::type_error("a program is a program's name or an fsb.PythonProgram, not " +
                             std::string(py::str(py::type::handle_of(given).attr("__name__"))));
    // The PythonProgram checked its declarations; the views of the entry
    // refer to the texts kept here.
    const auto kept = [this](const py::handle& text, const char* suffix = "") -> std::string_view {
        // The entry holds views and not strings, so texts_ has to own each text, and a view stays
        // good only while its string keeps its place there.
        return texts_.emplace_back(text.cast<std::string>() + suffix);
    };
    name_ = given.attr("name").cast<std::string>();
    // The step text is kept twice, the second time with an s added, so iteration also gives
    // iterations. The parameter list starts empty and is filled by the loop below.
    program made{kept(given.attr("name")),
                 kept(given.attr("description")),
                 kept(given.attr("step")),
                 kept(given.attr("step"), "s"),
                 {},
                 nullptr};
    for (const py::handle& declared : given.attr("parameters")) {
        // A parameter without a tuning range of its own gets its whole range, lowest to highest.
        const py::tuple tuning = declared.attr("tuning").is_none()
                                     ? py::make_tuple(declared.attr("lowest"), declared.attr("highest"))
                                     : declared.attr("tuning").cast<py::tuple>();
        made.parameters.push_back(
            {kept(declared.attr("name")),
             declared.attr("default").cast<double>(),
             declared.attr("integral").cast<bool>(),
             {declared.attr("lowest").cast<double>(), declared.attr("lowest_excluded").cast<bool>(),
              declared.attr("highest").cast<double>()},
             tuning[0].cast<double>(),
             tuning[1].cast<double>(),
             kept(declared.attr("description"))});
    }
    own_entry_.emplace(std::move(made));
    // Points into this object's own member, so it is set only once the finished entry has been
    // moved there.
    entry_ = &*own_entry_;
    solve_ = given.attr("solve");
}

// For a Python program the returned function refers to this object and to cancellation, so both
// must outlive the run; values is copied in.
replication_search chosen_program::search(const parameter_values& values, solve_cancellation& cancellation) {
    if (!own_entry_) return entry_->search(values);
    // The function object is copied with the pointer alone: copies of a
    // std::function made without the GIL must not touch Python objects.
    return [this, values, &cancellation](const instance& inst, const solve_settings& settings) {
        // Taken around the whole call, because the Python objects that are locals of replicate
        // must also be destroyed while the GIL is held.
        const py::gil_scoped_acquire gil;
        return replicate(inst, settings, values, cancellation);
    };
}

solve_result chosen_program::replicate(const instance& inst, const solve_settings& settings,
                                       const parameter_values& values, solve_cancellation& cancellation) {
    const auto stopped = [] {
        solve_result result;
        result.cancelled = true;
        return result;
    };
    // Read and written under the GIL taken in search(). Once one replication has failed, those
    // that start later return at once.
    if (failure_) return stopped();
    // Declared outside the try so that the handlers can close the context; it is still null when
    // the failure came before the context was made.
    py::object handle;
    try {
        py::dict parameters;
        // values[k] belongs to the k-th declared parameter, so both lists must have the same
        // order.
        for (std::size_t k = 0; k < values.size(); ++k)
            parameters[py::str(std::string(entry_->parameters[k].name))] =
                parameter_value(entry_->parameters[k], values[k]);
        // Python owns the context from here, since the search may keep it after returning. The
        // stream comes from calling the bound Python class with the seed, so that class must be
        // registered by then.
        handle = py::cast(
            std::make_unique<search_context>(inst, settings, py::type::of<random_stream_object>()(settings.seed)));
        search_context& context = handle.cast<search_context&>();
        solve_(inst, parameters, handle);
        // A cancelled search may return without a best. Otherwise nothing recorded is an error,
        // because close() would give an empty sequence with NO_VALUE as its flowtime; the
        // value_error thrown here lands in the second handler below.
        if (!context.recorded() && !context.cancelled())
            throw py::value_error(name_ + ": the search on " + inst.name() +
                                  " returned without recording a best (context.record_best)");
        return context.close();
    } catch (py::error_already_set& raised) {
        if (handle) handle.cast<search_context&>().close();
        failure_.emplace(std::move(raised));
    } catch (const py::builtin_exception& raised) {
        if (handle) handle.cast<search_context&>().close();
        // This exception is still a plain C++ one: set_error makes it the current Python error,
        // which the default-constructed error_already_set then picks up, so the two lines must
        // stay in this order.
        raised.set_error();
        failure_.emplace();
    }
    // Raised after the failure is stored, so that whoever sees the flag set by this line finds
    // failure_ filled.
    cancellation.flag.store(true);
    return stopped();
}

// Does nothing without a failure. What it throws is a copy, so failure_ stays set and later
// replications still stop at once.
void chosen_program::raise_failure() {
    if (failure_) throw *failure_;
}

void bind_python_program(py::module_& module) {
    // No constructor is bound, so Python code gets its context from replicate and cannot make one
    // itself.
    py::class_<search_context>(module, "SearchContext", R"doc(What a search written in Python sees of its replication.

fsb.run (or fsb.solve) makes one for every replication of an
fsb.PythonProgram and hands it to the program's solve function, which ends
the replication by returning. It holds the replication's random stream,
seeded as the programs seed theirs, its clock with the budget and the
run's cancellation, and the best the search recorded, which is the
replication's result: the results row's permutation and flowtime (the
driver's check evaluates the sequence), its time to best, the last row of
its trace. After the replication every call is a RuntimeError.

Examples
--------
>>> import fsb
>>> def solve(instance, parameters, context):
...     evaluator = fsb.Evaluator(instance)
...     sequence, value = evaluator.multi_start_construction(0.55)
...     context.record_best(0, value, sequence)
...     completed = 0
...     while context.allows_another_step(completed):
...         value = evaluator.insertion_local_search(sequence, context.stream)
...         completed += 1
...         if value < context.best:
...             context.record_best(completed, value, sequence)
>>> program = fsb.PythonProgram("descent", solve)
>>> table = fsb.run(0, program, replications=1, iterations=2, progress=False)
>>> table.loc[0, "steps"], table.loc[0, "check"]
(2, 'pass')
)doc")
        .def_property_readonly("stream", &search_context::stream,
                               "The replication's fsb.RandomStream: RandomStream(seed), as the programs draw.")
        .def_property_readonly("seed", &search_context::seed, "The replication's seed: first_seed + replication.")
        .def_property_readonly("iterations", &search_context::iterations,
                               "The iteration budget, in the program's steps; None under a time budget.")
        .def_property_readonly("time_limit", &search_context::time_limit,
                               "The time budget in seconds on the run's clock; None under an iteration budget.")
        .def_property_readonly("best", &search_context::best, "The flowtime recorded last; None before any.")
        .def("allows_another_step", &search_context::allows_another_step, py::arg("completed"),
             "The programs' end-of-step test, after completed steps: False once the budget is spent (completed "
             "reaches iterations, or time_limit has passed) or the run is cancelled. completed is kept as the "
             "row's steps.")
        .def("cancelled", &search_context::cancelled,
             "Whether the run is cancelled (Ctrl-C, a failed replication): the search should return soon; its "
             "replication is dropped.")
        .def("record_best", &search_context::record_best, py::arg("step"), py::arg("flowtime"), py::arg("sequence"),
             "Records a new best after step completed steps (0: the start): a permutation of the jobs and its "
             "total flowtime, strictly below the last recorded, at a step no earlier than the last. The last "
             "recorded is the result; each is a row of the trace.");
}

}  // namespace fsb::python

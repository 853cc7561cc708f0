// Running an experiment from Python: the programs' own session (the same
// checks, lock, resume, rows, trace and result files), run in a thread of
// its own without the GIL, as a solve is. The calling thread waits with the
// GIL released, waking every WAKE_INTERVAL to run the signal handlers and
// to hand the rows the workers finished to Python. The run's token is the
// package's cancellation of this call, so an interrupt or the interpreter's
// exit stops it from any thread within milliseconds. When the wait ends by
// an exception (Ctrl-C, a callback that raised), the run is cancelled and
// joined first, and the rows that finished meanwhile still reach the lists.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bindings.hpp"
#include "experiment/experiment_instances.hpp"
#include "experiment/experiment_options.hpp"
#include "instances/instance.hpp"
#include "python_program.hpp"
#include "results/experiment_session.hpp"
#include "results/results_table.hpp"
#include "results/trace_table.hpp"
#include "worker_thread.hpp"

namespace py = pybind11;

namespace fsb::python {

namespace {

// Benchmark instances alone run as the programs run --instances: numbered
// by id, in id order. Any other list runs as --instance-file runs its
// instances: numbered by place. An instance is never given twice, since a
// row is known by its instance's name and replication.
experiment_instances instances_of(const std::vector<instance>& given, experiment_options& options) {
    std::set<std::string> names;
    bool benchmark = true;
    for (const instance& inst : given) {
        if (!names.insert(inst.name()).second)
            throw py::value_error("instance " + inst.name() +
                                  " is given twice; a run has one row per instance and replication");
        benchmark = benchmark && inst.benchmark_id() >= 0;
    }
    if (given.empty()) throw py::value_error("no instance to run");
    if (!benchmark) return experiment_instances::from_files(given);
    for (bool& selected : options.instance_selected) selected = false;
    for (const instance& inst : given) options.instance_selected[inst.benchmark_id()] = true;
    return experiment_instances::benchmark(options.instance_selected);
}

using finished_rows = std::deque<std::pair<std::string, std::string>>;  // results row, trace rows

[[noreturn]] void raise_os_error(const std::string& message) {
    PyErr_SetString(PyExc_OSError, message.c_str());
    throw py::error_already_set();
}

struct run_arguments {
    std::int32_t iterations;  // 0: a time budget
    double time_factor;
    bool cpu_clock;
    int replications;
    std::uint32_t first_seed;
    int jobs;
    int threads;  // of each replication's local searches and start construction
    std::string results_file;
    std::string trace_file;
    bool resume;
    int share;
    int shares;
    std::string output_dir;  // empty: no result files
    bool traces;             // collect the trace rows
};

experiment_options options_of(const run_arguments& given, const chosen_program& chosen, const py::object& parameters) {
    const program& entry = chosen.entry();
    experiment_options options = default_options();
    options.program_name = chosen.name();
    options.parameters = values_of(&entry, chosen.name(), parameters);
    options.parameters_text = entry.parameters_text(options.parameters);
    options.default_parameters_text = entry.parameters_text(entry.defaults());
    options.iterations = given.iterations;
    options.time_factor = given.time_factor;
    options.clock = given.cpu_clock ? budget_clock::cpu : budget_clock::wall;
    options.replications = given.replications;
    options.first_seed = given.first_seed;
    options.jobs = given.jobs;
    options.threads = given.threads;
    options.results_file = given.results_file;
    options.trace_file = given.trace_file;
    options.resume = given.resume;
    options.share = given.share;
    options.shares = given.shares;
    options.output_dir = given.output_dir;
    return options;
}

// Moves the rows that arrived to the lists; on_row, when given, is told of
// each as on_row(done, total). A row leaves arrived before on_row is
// called, so that one it raises for is not handed over again.
void hand_over(finished_rows& arrived, py::list& rows, py::list& traces, const py::object& on_row, std::size_t& done,
               std::size_t total) {
    while (!arrived.empty()) {
        const auto [row, trace] = std::move(arrived.front());
        arrived.pop_front();
        rows.append(py::str(row));
        if (!trace.empty()) traces.append(py::str(trace));
        ++done;
        if (!on_row.is_none()) on_row(done, total);
    }
}

// Runs the experiment; the rows (kept ones first) and the trace rows go to
// rows and traces as text, each with its line break, as the files hold
// them. Returns (done, total, interrupted, search_failed, threads_failed,
// output_failed).
py::tuple run_in_thread(const py::object& program, const run_arguments& given,
                        const std::vector<instance>& given_instances, const py::object& parameters,
                        solve_cancellation& cancellation, py::list rows, py::list traces, const py::object& on_row) {
    chosen_program chosen(program);
    experiment_options options = options_of(given, chosen, parameters);
    experiment_instances instances = instances_of(given_instances, options);
    const std::string& name = chosen.name();
    const std::string clock = budget_clock_name(options.clock);

    worker_mailbox<finished_rows> mailbox;
    session_hooks hooks;
    hooks.console_lines = false;
    hooks.improvements = given.traces;
    hooks.on_replication = [&mailbox, &given, &name, &clock](const replication_record& record,
                                                             const std::vector<improvement>& improvements) {
        std::string row = results_row(record, name, clock, given.iterations);
        std::string trace = given.traces ? trace_rows(improvements, record, name) : std::string();
        mailbox.post({std::move(row), std::move(trace)});
    };
    std::optional<experiment_session> session;
    try {
        session.emplace(options, std::move(instances), chosen.search(options.parameters, cancellation),
                        cancellation.flag, std::move(hooks));
    } catch (const experiment_input_error& bad) {
        throw py::value_error(bad.what());
    } catch (const experiment_file_error& bad) {
        raise_os_error(bad.what());
    }
    for (const replication_record& kept : session->run().kept)
        rows.append(py::str(results_row(kept, name, clock, given.iterations)));

    run_outcome outcome{};
    std::exception_ptr failure;
    worker_thread worker(cancellation.flag, [&] {
        try {
            outcome = session->execute();
        } catch (...) {
            failure = std::current_exception();
        }
        mailbox.finish();
    });
    finished_rows arrived;
    std::size_t handed = 0;
    const std::size_t to_run = session->total() - session->run().kept.size();
    try {
        for (bool finished = false; !finished;) {
            finished = mailbox.wait(arrived);
            if (PyErr_CheckSignals() != 0) throw py::error_already_set();
            hand_over(arrived, rows, traces, on_row, handed, to_run);
        }
    } catch (...) {
        // The run stops and ends before its storage goes; what finished
        // on the way is still the caller's.
        worker.cancel_and_join();
        mailbox.take(arrived);
        hand_over(arrived, rows, traces, py::none(), handed, to_run);
        throw;
    }
    worker.join();
    // A replication's exception ended the run; the rows that finished are
    // in the lists and the results file.
    chosen.raise_failure();
    if (failure) std::rethrow_exception(failure);
    return py::make_tuple(outcome.done - session->run().kept.size(), to_run, outcome.interrupted, outcome.search_failed,
                          outcome.threads_failed, session->run().files.output_failed());
}

}  // namespace

void bind_experiment(py::module_& module) {
    module.def(
        "_run",
        [](const py::object& program, const std::vector<instance>& instances, int replications,
           std::uint32_t first_seed, std::int32_t iterations, double time_factor, bool cpu_clock, int jobs, int threads,
           const std::string& results_file, const std::string& trace_file, bool resume, int share, int shares,
           const std::string& output_dir, bool traces, const py::object& parameters, solve_cancellation& cancellation,
           py::list rows, py::list trace_rows_list, const py::object& on_row) {
            const run_arguments given{iterations, time_factor, cpu_clock,    replications, first_seed,
                                      jobs,       threads,     results_file, trace_file,   resume,
                                      share,      shares,      output_dir,   traces};
            return run_in_thread(program, given, instances, parameters, cancellation, std::move(rows),
                                 std::move(trace_rows_list), on_row);
        },
        py::arg("program"), py::arg("instances"), py::arg("replications"), py::arg("first_seed"), py::arg("iterations"),
        py::arg("time_factor"), py::arg("cpu_clock"), py::arg("jobs"), py::arg("threads"), py::arg("results_file"),
        py::arg("trace_file"), py::arg("resume"), py::arg("share"), py::arg("shares"), py::arg("output_dir"),
        py::arg("traces"), py::arg("parameters"), py::arg("cancellation"), py::arg("rows"), py::arg("traces_rows"),
        py::arg("on_row"),
        "The programs' experiment for one program (a name or an fsb.PythonProgram); use fsb.run. Appends the results "
        "rows (and trace rows) as "
        "text to the lists, calling on_row(done, total) after each; returns (done, total, interrupted, search_failed, "
        "threads_failed, output_failed).");
}

}  // namespace fsb::python

#include "experiment/experiment_driver.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "experiment/replication_log.hpp"
#include "experiment/result_check.hpp"
#include "experiment/run_shares.hpp"
#include "instances/benchmark_tables.hpp"
#include "instances/instance.hpp"
#include "search/solve.hpp"
#include "search/time_budget.hpp"

namespace fsb {

namespace {

using steady = std::chrono::steady_clock;

inline constexpr std::size_t IDLE = static_cast<std::size_t>(-1);

enum class task_state : char {
    pending,
    done,     // its record is complete
    kept,     // its record is a row of the results file a resumed run keeps
    dropped,  // cancelled: it has no record and never will
    other,    // of another share of the run: not run here
};

// What the workers and the reporting thread share. Workers write a record
// only before they mark it done; the reporting thread reads it only after,
// both under the mutex, so no record is read while it is written.
struct run_board {
    const experiment_plan* plan = nullptr;
    std::vector<replication_task> tasks;
    std::vector<replication_record> records;
    std::vector<std::size_t> queue;  // the tasks to run, in reporting order
    std::atomic<std::size_t> next_queued{0};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<task_state> state;               // per task, under mutex
    std::size_t done_count = 0;                  // under mutex
    std::size_t other_count = 0;                 // the tasks of other shares
    std::vector<std::size_t> running;            // per worker: its task or IDLE, under mutex
    std::vector<steady::time_point> started_at;  // per worker, under mutex
    steady::time_point start = steady::now();
};

double budget_ms(const instance& inst, double time_factor) {
    return replication_budget_ms(inst.jobs(), inst.machines(), time_factor);
}

const numbered_instance& instance_of(const run_board& board, std::size_t task) {
    return *board.plan->instances[board.tasks[task].instance];
}

double task_budget_ms(const run_board& board, std::size_t task, double time_factor) {
    return budget_ms(instance_of(board, task).inst, time_factor);
}

// One replication of a planned instance. trace, when given, collects the
// improvements the search reports; its capacity is kept from one
// replication to the next, so it grows only where a search records a best.
bool run_planned_replication(const experiment_run& run, const numbered_instance& entry, int replication,
                             replication_record& record, std::vector<improvement>* trace);

// The last improvement a search reports is its result: a trace that ends
// elsewhere would misstate the run, and so does the search's time to best.
void check_trace_end(experiment_run& run, const std::vector<improvement>& trace, const replication_record& record) {
    if (!trace.empty() && trace.back().flowtime == record.best_flowtime) return;
    run.files.report_output_fault(
        "instance " + record.instance_name + " replication " + std::to_string(record.replication) +
        ": the search returned flowtime " + std::to_string(record.best_flowtime) + " but " +
        (trace.empty() ? std::string("reported no best") : "last reported " + std::to_string(trace.back().flowtime)) +
        "; its trace ends there");
}

// Once the token is set, every task still queued is dropped unrun, so that
// the reporting thread, waiting in order, always sees its task settled.
void work(run_board& board, experiment_run& run, std::size_t worker) {
    std::vector<improvement> trace;
    const bool traced = run.log && run.log->takes_improvements();
    if (traced) trace.reserve(TRACE_RESERVED_ROWS);
    for (;;) {
        const std::size_t q = board.next_queued.fetch_add(1);
        if (q >= board.queue.size()) return;
        const std::size_t i = board.queue[q];
        const replication_task task = board.tasks[i];
        bool completed = false;
        if (!run.cancel.load()) {
            {
                const std::lock_guard<std::mutex> lock(board.mutex);
                board.running[worker] = i;
                board.started_at[worker] = steady::now();
            }
            try {
                completed = run_planned_replication(run, instance_of(board, i), task.replication, board.records[i],
                                                    traced ? &trace : nullptr);
            } catch (const std::exception& failure) {
                // A search that cannot run as asked (storage its parameters
                // ask for that the system will not give): the run stops as
                // an interruption does, and fails.
                const bool memory = dynamic_cast<const std::bad_alloc*>(&failure) != nullptr;
                if (!run.search_failed.exchange(true))
                    std::fprintf(stderr, "%s: %s replication %d: the search cannot run: %s; the run stops\n",
                                 run.options.program_name.c_str(), instance_of(board, i).inst.name().c_str(),
                                 task.replication,
                                 memory ? "the memory its parameters ask for is not to be had" : failure.what());
                run.cancel.store(true);
            }
            if (run.short_of_threads.load() && !run.short_of_threads_told.exchange(true))
                std::fprintf(stderr,
                             "%s: cannot start the helper threads of --threads %d; the replications go on with one "
                             "thread each\n",
                             run.options.program_name.c_str(), run.options.threads);
            if (completed && traced) check_trace_end(run, trace, board.records[i]);
            if (completed && run.log) run.log->write(board.records[i], trace);
        }
        {
            const std::lock_guard<std::mutex> lock(board.mutex);
            board.state[i] = completed ? task_state::done : task_state::dropped;
            if (completed) ++board.done_count;
            board.running[worker] = IDLE;
        }
        board.changed.notify_all();
    }
}

// With wall-clock budgets the time left is the budget not yet spent, shared
// by the workers; with iteration budgets it is extrapolated from the budget
// weight finished so far. Called under the board's mutex.
progress_snapshot snapshot_of(const run_board& board, const experiment_options& options) {
    const steady::time_point now = steady::now();
    progress_snapshot snapshot{board.done_count,
                               board.tasks.size() - board.other_count,
                               {},
                               std::chrono::duration<double>(now - board.start).count(),
                               -1.0};
    double unfinished_ms = 0.0;
    double finished_ms = 0.0;
    // Kept rows were run by an earlier run, and other shares' tasks run
    // elsewhere: they count for neither.
    for (std::size_t i = 0; i < board.tasks.size(); ++i)
        if (board.state[i] != task_state::kept && board.state[i] != task_state::other)
            (board.state[i] != task_state::pending ? finished_ms : unfinished_ms) +=
                task_budget_ms(board, i, options.time_factor);
    if (options.iterations > 0) {
        if (finished_ms > 0.0) snapshot.left_seconds = snapshot.elapsed_seconds * unfinished_ms / finished_ms;
    } else {
        for (std::size_t w = 0; w < board.running.size(); ++w)
            if (board.running[w] != IDLE)
                unfinished_ms -= std::min(task_budget_ms(board, board.running[w], options.time_factor),
                                          std::chrono::duration<double, std::milli>(now - board.started_at[w]).count());
        snapshot.left_seconds =
            unfinished_ms / 1000.0 / static_cast<double>(std::max<std::size_t>(1, board.running.size()));
    }
    // Several workers may share an instance: each number is shown once.
    for (const std::size_t task : board.running)
        if (task != IDLE) snapshot.running.push_back(instance_of(board, task).number);
    std::sort(snapshot.running.begin(), snapshot.running.end());
    snapshot.running.erase(std::unique(snapshot.running.begin(), snapshot.running.end()), snapshot.running.end());
    return snapshot;
}

// More workers than hardware threads give each replication less CPU under
// a wall-clock budget. Only the workers that will run count: never more
// than there are replications to run.
void warn_of_oversubscription(const experiment_options& options, std::size_t worker_count) {
    const unsigned hardware_threads = std::thread::hardware_concurrency();
    if (hardware_threads == 0) return;
    if (options.threads > 1 && worker_count * static_cast<std::size_t>(options.threads) > hardware_threads) {
        std::fprintf(stderr,
                     "%s: warning: --jobs %zu x --threads %d exceeds the %u hardware threads; with wall-clock "
                     "budgets each replication then gets less CPU\n",
                     options.program_name.c_str(), worker_count, options.threads, hardware_threads);
        return;
    }
    if (worker_count > hardware_threads)
        std::fprintf(stderr,
                     "%s: warning: --jobs %d exceeds the %u hardware threads; with wall-clock budgets each "
                     "replication then gets less CPU\n",
                     options.program_name.c_str(), options.jobs, hardware_threads);
}

// Starts up to worker_count workers. A worker the system will not start is
// reported once; the run goes on with those started before it (the output
// does not depend on their number).
std::vector<std::thread> start_workers(run_board& board, experiment_run& run, std::size_t worker_count) {
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < worker_count; ++w) {
        try {
            workers.push_back(run.start_thread([&board, &run, w] { work(board, run, w); }));
        } catch (const std::system_error& failure) {
            const char* program = run.options.program_name.c_str();
            if (workers.empty())
                std::fprintf(stderr, "%s: cannot start a worker thread: %s; no replication was run\n", program,
                             failure.code().message().c_str());
            else
                std::fprintf(stderr, "%s: cannot start worker thread %zu of %zu: %s; going on with %zu\n", program,
                             w + 1, worker_count, failure.code().message().c_str(), workers.size());
            const std::lock_guard<std::mutex> lock(board.mutex);
            board.running.resize(workers.size());
            break;
        }
    }
    return workers;
}

// The board of a plan before any worker starts: every record allocated and
// the instance tables generated, so that no replication's budget pays for
// them; a kept row settles its task, a task of another share is left to it,
// and the others are queued.
void prepare_board(run_board& board, const experiment_run& run, const experiment_plan& plan) {
    board.plan = &plan;
    board.tasks = plan_tasks(plan);
    board.records.resize(board.tasks.size());
    generate_benchmark_tables();
    board.state.assign(board.tasks.size(), task_state::pending);
    std::map<std::pair<std::string, int>, const replication_record*> kept;
    for (const replication_record& record : run.kept) kept[{record.instance_name, record.replication}] = &record;
    const bool shared = run.options.shares > 0;
    const std::vector<int> share_of = shared ? share_of_tasks(plan, run.options.shares) : std::vector<int>();
    for (std::size_t i = 0; i < board.tasks.size(); ++i) {
        if (shared && share_of[i] != run.options.share - 1) {
            board.state[i] = task_state::other;
            ++board.other_count;
            continue;
        }
        const auto found = kept.find({instance_of(board, i).inst.name(), board.tasks[i].replication});
        if (found == kept.end()) {
            board.queue.push_back(i);
            continue;
        }
        board.records[i] = *found->second;
        board.state[i] = task_state::kept;
        ++board.done_count;
    }
}

// The console lines and result files of the plan, each written as soon as
// the records it needs are (waiting for them, the progress line redrawn
// each second), while the workers run.
void report_as_recorded(run_board& board, experiment_run& run, const experiment_plan& plan, bool whole_run) {
    const bool shared = run.options.shares > 0;
    const auto record_at = [&board, &run](std::size_t i) -> const replication_record* {
        std::unique_lock<std::mutex> lock(board.mutex);
        while (board.state[i] == task_state::pending) {
            if (!run.progress.enabled()) {
                board.changed.wait(lock);
                continue;
            }
            board.changed.wait_for(lock, std::chrono::seconds(1));
            run.progress.show(snapshot_of(board, run.options));
        }
        return board.state[i] == task_state::dropped ? nullptr : &board.records[i];
    };
    const auto after_each = [&board, &run] {
        if (!run.progress.enabled()) return;
        const std::lock_guard<std::mutex> lock(board.mutex);
        run.progress.show(snapshot_of(board, run.options));
    };
    const report_outputs outputs{run.files, run.progress, run.console_lines ? &run.console : nullptr};
    if (shared) {
        // A share writes only its rows (and trace): its console lines and
        // result files belong to the whole run, which --summarize makes.
        for (std::size_t i = 0; i < board.tasks.size(); ++i)
            if (board.state[i] != task_state::other) record_at(i);
    } else if (whole_run) {
        report_whole_run(plan, report_target::run, outputs, record_at, after_each);
    } else {
        run_statistics statistics;
        report_plan(plan, report_target::run, outputs, statistics, record_at, after_each);
    }
}

run_outcome run_plan(experiment_run& run, const experiment_plan& plan, bool whole_run) {
    run_board board;
    prepare_board(board, run, plan);
    const std::size_t worker_count =
        std::min<std::size_t>(static_cast<std::size_t>(run.options.jobs), board.queue.size());
    warn_of_oversubscription(run.options, worker_count);
    board.running.assign(worker_count, IDLE);
    board.started_at.assign(worker_count, board.start);

    std::vector<std::thread> workers = start_workers(board, run, worker_count);
    run_outcome outcome{0, board.tasks.size() - board.other_count, false, false, workers.size() < worker_count};
    if (!board.queue.empty() && workers.empty()) return outcome;
    report_as_recorded(board, run, plan, whole_run);

    for (std::thread& worker : workers) worker.join();
    run.progress.finish();
    outcome.done = board.done_count;
    outcome.interrupted = run.cancel.load() && !run.search_failed.load();
    outcome.search_failed = run.search_failed.load();
    return outcome;
}

bool run_planned_replication(const experiment_run& run, const numbered_instance& entry, int replication,
                             replication_record& record, std::vector<improvement>* trace) {
    const instance& inst = entry.inst;
    solve_settings settings;
    settings.seed = run.options.first_seed + static_cast<std::uint32_t>(replication);
    settings.budget = {run.options.iterations, budget_ms(inst, run.options.time_factor)};
    settings.clock = run.clock;
    settings.form = run.options.form;
    settings.cancel = &run.cancel;
    settings.threads = run.options.threads;
    settings.short_of_threads = &run.short_of_threads;
    if (trace != nullptr) {
        trace->clear();
        settings.on_improvement = [trace](const improvement& found) { trace->push_back(found); };
    }
    solve_result result = run.search(inst, settings);
    if (result.cancelled) return false;
    record.check_passed = check_best_solution(inst, result.sequence, result.flowtime);
    record.time_to_best = result.time_to_best_ms / 1000.0;
    record.total_time = result.total_time_ms / 1000.0;
    record.steps = result.steps;
    record.instance_id = entry.number;
    record.instance_name = inst.name();
    record.replication = replication;
    record.seed = settings.seed;
    record.parameters = run.options.parameters_text;
    record.job_count = inst.jobs();
    record.machine_count = inst.machines();
    record.reference = inst.reference();
    record.budget_ms = settings.budget.time_limit_ms;
    record.best_flowtime = result.flowtime;
    // Exactly job_count entries, whatever a failed search left: the record
    // is written with that many.
    result.sequence.resize(static_cast<std::size_t>(inst.jobs()));
    record.best_sequence = std::move(result.sequence);
    return true;
}

}  // namespace

bool run_replication(const experiment_run& run, std::int32_t instance_id, int replication, replication_record& record) {
    for (const numbered_instance& entry : run.instances.entries())
        if (entry.number == instance_id) return run_planned_replication(run, entry, replication, record, nullptr);
    throw std::invalid_argument("instance " + std::to_string(instance_id) + " is not one of the run's");
}

run_outcome run_group(experiment_run& run, std::int32_t first, std::int32_t last) {
    experiment_plan plan = plan_of(run.instances, run.options.replications);
    std::erase_if(plan.instances, [first, last](const numbered_instance* entry) {
        return entry->number < first || entry->number > last;
    });
    plan.groups = {{first, last}};
    return run_plan(run, plan, false);
}

run_outcome run_all(experiment_run& run) {
    return run_plan(run, plan_of(run.instances, run.options.replications), true);
}

}  // namespace fsb

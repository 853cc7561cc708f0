#include "harness/experiment_driver.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "harness/result_check.hpp"
#include "harness/solve.hpp"
#include "instances/benchmark_tables.hpp"
#include "instances/instance.hpp"

namespace fsb {

namespace {

using steady = std::chrono::steady_clock;

inline constexpr std::int32_t IDLE = -1;

// What the workers and the reporting thread share. Workers write a record
// only before they mark it finished; the reporting thread reads it only
// after, both under the mutex, so no record is read while it is written.
struct run_board {
    std::vector<replication_task> tasks;
    std::vector<replication_record> records;
    std::atomic<std::size_t> next_task{0};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<char> finished;                  // per task, under mutex
    std::size_t finished_count = 0;              // under mutex
    std::vector<std::int32_t> running;           // per worker: its instance or IDLE, under mutex
    std::vector<steady::time_point> started_at;  // per worker, under mutex
    steady::time_point start = steady::now();
};

// machine_count x job_count x the time factor, in milliseconds.
double budget_ms(std::int32_t instance_id, double time_factor) {
    const group_size& size = benchmark_size(instance_id);
    return static_cast<double>(size.machine_count * size.job_count) * time_factor;
}

void work(run_board& board, experiment_run& run, std::size_t worker) {
    for (;;) {
        const std::size_t i = board.next_task.fetch_add(1);
        if (i >= board.tasks.size()) return;
        const replication_task task = board.tasks[i];
        {
            const std::lock_guard<std::mutex> lock(board.mutex);
            board.running[worker] = task.instance_id;
            board.started_at[worker] = steady::now();
        }
        run_replication(run, task.instance_id, task.replication, board.records[i]);
        if (run.table) run.table->write_row(board.records[i]);
        {
            const std::lock_guard<std::mutex> lock(board.mutex);
            board.finished[i] = 1;
            ++board.finished_count;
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
    progress_snapshot snapshot{board.finished_count, board.tasks.size(), {},
                               std::chrono::duration<double>(now - board.start).count(), -1.0};
    double unfinished_ms = 0.0;
    double finished_ms = 0.0;
    for (std::size_t i = 0; i < board.tasks.size(); ++i)
        (board.finished[i] ? finished_ms : unfinished_ms) += budget_ms(board.tasks[i].instance_id, options.time_factor);
    if (options.iterations > 0) {
        if (finished_ms > 0.0) snapshot.left_seconds = snapshot.elapsed_seconds * unfinished_ms / finished_ms;
    } else {
        for (std::size_t w = 0; w < board.running.size(); ++w)
            if (board.running[w] != IDLE)
                unfinished_ms -= std::min(budget_ms(board.running[w], options.time_factor),
                                          std::chrono::duration<double, std::milli>(now - board.started_at[w]).count());
        snapshot.left_seconds = unfinished_ms / 1000.0 / static_cast<double>(board.running.size());
    }
    // Several workers may share an instance: each id is shown once.
    for (const std::int32_t id : board.running)
        if (id != IDLE) snapshot.running.push_back(id);
    std::sort(snapshot.running.begin(), snapshot.running.end());
    snapshot.running.erase(std::unique(snapshot.running.begin(), snapshot.running.end()), snapshot.running.end());
    return snapshot;
}

void run_plan(experiment_run& run, const experiment_plan& plan, bool whole_run) {
    run_board board;
    board.tasks = plan_tasks(plan);
    // Every record is allocated, and the instance tables generated, before
    // the first replication starts, so that no replication's budget pays
    // for them.
    board.records.resize(board.tasks.size());
    generate_benchmark_tables();
    board.finished.assign(board.tasks.size(), 0);
    const std::size_t worker_count =
        std::max<std::size_t>(1, std::min<std::size_t>(static_cast<std::size_t>(run.options.jobs), board.tasks.size()));
    board.running.assign(worker_count, IDLE);
    board.started_at.assign(worker_count, board.start);

    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < worker_count; ++w) workers.emplace_back(work, std::ref(board), std::ref(run), w);

    const auto record_at = [&board, &run](std::size_t i) -> const replication_record& {
        std::unique_lock<std::mutex> lock(board.mutex);
        while (!board.finished[i]) {
            if (!run.progress.enabled()) {
                board.changed.wait(lock);
                continue;
            }
            board.changed.wait_for(lock, std::chrono::seconds(1));
            run.progress.show(snapshot_of(board, run.options));
        }
        return board.records[i];
    };
    const auto after_each = [&board, &run] {
        if (!run.progress.enabled()) return;
        const std::lock_guard<std::mutex> lock(board.mutex);
        run.progress.show(snapshot_of(board, run.options));
    };
    const report_outputs outputs{run.files, run.progress};
    if (whole_run) {
        report_whole_run(plan, report_target::run, outputs, record_at, after_each);
    } else {
        run_statistics statistics;
        report_plan(plan, report_target::run, outputs, statistics, record_at, after_each);
    }

    for (std::thread& worker : workers) worker.join();
    run.progress.finish();
}

experiment_plan plan_of(const experiment_options& options, std::vector<group_range> groups) {
    experiment_plan plan;
    plan.groups = std::move(groups);
    std::copy(std::begin(options.instance_selected), std::end(options.instance_selected), plan.instance_selected);
    plan.replications = options.replications;
    return plan;
}

}  // namespace

double relative_percent_deviation(flowtime_t flowtime, flowtime_t reference) {
    return static_cast<double>(flowtime - reference) * 100.0 / static_cast<double>(reference);
}

void run_replication(const experiment_run& run, std::int32_t instance_id, int replication, replication_record& record) {
    const instance inst = instance::benchmark(instance_id);
    solve_settings settings;
    settings.seed = static_cast<std::uint32_t>(FIRST_SEED + replication);
    settings.budget = {run.options.iterations, budget_ms(instance_id, run.options.time_factor)};
    settings.clock = run.clock;
    settings.form = run.options.form;
    solve_result result = run.search(inst, settings);
    record.check_passed = check_best_solution(inst, result.sequence, result.flowtime);
    record.time_to_best = result.time_to_best_ms / 1000.0;
    record.total_time = result.total_time_ms / 1000.0;
    record.rpd = relative_percent_deviation(result.flowtime, *inst.reference());
    record.instance_id = instance_id;
    record.replication = replication;
    record.job_count = inst.jobs();
    record.machine_count = inst.machines();
    record.reference_flowtime = *inst.reference();
    record.budget_ms = settings.budget.time_limit_ms;
    record.best_flowtime = result.flowtime;
    // Exactly job_count entries, whatever a failed search left: the record
    // is written with that many.
    result.sequence.resize(static_cast<std::size_t>(inst.jobs()));
    record.best_sequence = std::move(result.sequence);
}

void run_group(experiment_run& run, std::int32_t first, std::int32_t last) {
    run_plan(run, plan_of(run.options, {{first, last}}), false);
}

void run_all(experiment_run& run) { run_plan(run, plan_of(run.options, benchmark_groups()), true); }

}  // namespace fsb

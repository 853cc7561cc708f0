#include "experiment/run_shares.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "experiment/text_format.hpp"
#include "search/time_budget.hpp"

namespace fsb {

std::vector<int> share_of_tasks(const experiment_plan& plan, int shares) {
    const std::vector<replication_task> tasks = plan_tasks(plan);
    const auto weight = [&](std::size_t task) {
        const instance& inst = plan.instances[tasks[task].instance]->inst;
        return static_cast<std::int64_t>(inst.jobs()) * inst.machines();
    };
    std::vector<std::size_t> order(tasks.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return weight(a) > weight(b); });
    // Every weight is at least 1, so each of the first tasks goes to a share
    // of its own while there are empty ones: shares past the tasks get none
    // and need no load.
    std::vector<std::int64_t> load(std::min(static_cast<std::size_t>(shares), tasks.size()), 0);
    std::vector<int> share(tasks.size(), 0);
    for (const std::size_t task : order) {
        const auto lightest = std::min_element(load.begin(), load.end());
        share[task] = static_cast<int>(lightest - load.begin());
        *lightest += weight(task);
    }
    return share;
}

namespace {

// Whole seconds as "3h 05m 09s" (hours unbounded), rounded up; a duration
// below one second in milliseconds ("0.25 ms"), as it is: rounded up to a
// second it would claim a budget many times the one the run has.
std::string duration_text(double milliseconds) {
    std::string text;
    if (milliseconds < 1000.0) {
        append_format(text, "%g ms", milliseconds);
        return text;
    }
    const auto seconds = static_cast<long long>(std::ceil(milliseconds / 1000.0));
    append_format(text, "%lldh %02lldm %02llds", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

}  // namespace

std::string share_plan(const experiment_plan& plan, const experiment_options& options) {
    const std::vector<replication_task> tasks = plan_tasks(plan);
    const int shares = options.shares > 0 ? options.shares : 1;
    const std::vector<int> share_of = share_of_tasks(plan, shares);
    struct share_total {
        std::size_t replications = 0;
        std::int64_t weight = 0;
        double budget_ms = 0.0;
        double longest_ms = 0.0;  // the longest replication's
    };
    // The shares past the tasks are empty: only those with tasks are counted.
    std::vector<share_total> totals(std::min(static_cast<std::size_t>(shares), tasks.size()));
    for (std::size_t t = 0; t < tasks.size(); ++t) {
        const instance& inst = plan.instances[tasks[t].instance]->inst;
        share_total& total = totals[static_cast<std::size_t>(share_of[t])];
        ++total.replications;
        total.weight += static_cast<std::int64_t>(inst.jobs()) * inst.machines();
        const double budget = replication_budget_ms(inst.jobs(), inst.machines(), options.time_factor);
        total.budget_ms += budget;
        total.longest_ms = std::max(total.longest_ms, budget);
    }
    std::string text;
    append_format(text, "%s --dry-run: %zu replications in %d share%s; nothing is run\n", options.program_name.c_str(),
                  tasks.size(), shares, shares == 1 ? "" : "s");
    if (options.threads > 1)
        append_format(text, "each share uses %d x %d = %d cores (--jobs x --threads)%s\n", options.jobs,
                      options.threads, options.jobs * options.threads,
                      options.clock == budget_clock::cpu
                          ? "; a CPU budget counts every thread of its replication, so the wall times below are "
                            "the shortest, with every thread busy throughout"
                          : "");
    for (int k = 0; k < shares; ++k) {
        const share_total total =
            static_cast<std::size_t>(k) < totals.size() ? totals[static_cast<std::size_t>(k)] : share_total{};
        append_format(text, "share %d/%d: %zu replications, weight %lld, ", k + 1, shares, total.replications,
                      static_cast<long long>(total.weight));
        if (options.iterations > 0) {
            append_format(text, "%d iterations each (no time to expect)\n", options.iterations);
            continue;
        }
        // The workers share the replications, but none is shorter than its
        // longest replication. A CPU budget is spent by all the threads of
        // a replication: at best its wall time is the budget over them.
        const double threads = options.clock == budget_clock::cpu ? static_cast<double>(options.threads) : 1.0;
        const double wall_ms =
            std::max(total.budget_ms / static_cast<double>(options.jobs), total.longest_ms) / threads;
        text += "time budget " + duration_text(total.budget_ms) + ", expected wall time about " +
                duration_text(wall_ms) + "\n";
    }
    if (options.share == 0) return text;
    append_format(text, "share %d/%d runs:\n", options.share, shares);
    for (std::size_t t = 0; t < tasks.size(); ++t) {
        if (share_of[t] != options.share - 1) continue;
        const instance& inst = plan.instances[tasks[t].instance]->inst;
        append_format(text, "  %s replication %d (%d x %d)\n", inst.name().c_str(), tasks[t].replication, inst.jobs(),
                      inst.machines());
    }
    return text;
}

}  // namespace fsb

#include "experiment/run_shares.hpp"

#include <algorithm>
#include <numeric>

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
    std::vector<std::int64_t> load(static_cast<std::size_t>(shares), 0);
    std::vector<int> share(tasks.size(), 0);
    for (const std::size_t task : order) {
        const auto lightest = std::min_element(load.begin(), load.end());
        share[task] = static_cast<int>(lightest - load.begin());
        *lightest += weight(task);
    }
    return share;
}

}  // namespace fsb

#include "experiment/result_check.hpp"

#include <vector>

#include "evaluation/departure_cache.hpp"
#include "evaluation/flowtime_evaluation.hpp"

namespace fsb {

bool check_best_solution(const instance& inst, std::span<const job_t> seq, flowtime_t flowtime) {
    return permutation_flowtime(inst, seq) == flowtime;
}

std::optional<flowtime_t> permutation_flowtime(const instance& inst, std::span<const job_t> seq) {
    const position_t n = inst.jobs();
    if (static_cast<std::size_t>(n) > seq.size()) return std::nullopt;
    // With exactly n entries, a job is missing exactly when one occurs twice
    // or an entry is no job of the instance.
    std::vector<bool> present(static_cast<std::size_t>(n), false);
    for (position_t i = 0; i < n; ++i)
        if (seq[i] < n) present[seq[i]] = true;
    for (position_t j = 0; j < n; ++j)
        if (!present[j]) return std::nullopt;
    // Only a valid sequence is evaluated: an entry that is no job of the
    // instance would read past its processing times. The plain form is the
    // recurrence as written down, whatever form the search ran in.
    departure_cache cache(inst, evaluation_form::plain);
    return total_flowtime(cache, seq.data());
}

}  // namespace fsb

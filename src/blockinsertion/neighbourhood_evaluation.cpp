#include "blockinsertion/neighbourhood_evaluation.hpp"

#include <algorithm>
#include <utility>

#include "evaluation/flowtime_evaluation.hpp"
#include "instances/current_instance.hpp"

namespace fsb {

flowtime_t block_insertion_flowtime(const job_t* partial, std::int32_t partial_length, const job_t* block,
                                    std::int32_t block_size, std::int32_t q, job_t* trial) {
    std::copy(partial, partial + q, trial);
    std::copy(block, block + block_size, trial + q);
    std::copy(partial + q, partial + partial_length, trial + q + block_size);
    // The trial agrees with partial on its first q jobs, the rows the prefix holds.
    return flowtime_from_position(trial, static_cast<std::uint16_t>(partial_length + block_size),
                                  static_cast<std::uint16_t>(q));
}

scan_result best_job_insertion(const job_t* seq, std::int32_t p, flowtime_t running_best) {
    scan_result best{running_best, -1};
    const std::int32_t n = job_count;
    if (n < 2) return best;  // a single job has no other position
    const job_t job = seq[p];
    sequence partial;
    std::copy(seq, seq + p, partial);
    std::copy(seq + p + 1, seq + n, partial + p);
    build_departure_prefix(partial, n - 1);
    sequence trial;
    // Position p would give back seq itself; p - 1 and p + 1 are real moves.
    for (std::int32_t i = 0; i < n; ++i) {
        if (i == p) continue;
        const flowtime_t value = block_insertion_flowtime(partial, n - 1, &job, 1, i, trial);
        if (value < best.flowtime) best = {value, i};
    }
    return best;
}

scan_result best_job_exchange(const job_t* seq, std::int32_t p, flowtime_t running_best) {
    scan_result best{running_best, -1};
    const std::int32_t n = job_count;
    sequence trial;
    std::copy(seq, seq + n, trial);
    build_departure_prefix(trial, n);
    for (std::int32_t i = 0; i < n; ++i) {
        if (i == p) continue;
        // Exchanging and exchanging back leaves trial equal to seq before every
        // trial, so the prefix rows before min(p, i) stay valid for it.
        std::swap(trial[p], trial[i]);
        const flowtime_t value = flowtime_from_position(trial, static_cast<std::uint16_t>(n),
                                                        static_cast<std::uint16_t>(std::min(p, i)));
        std::swap(trial[p], trial[i]);
        if (value < best.flowtime) best = {value, i};
    }
    return best;
}

}  // namespace fsb

#include "harness/result_check.hpp"

#include "evaluation/flowtime_evaluation.hpp"
#include "harness/replication_result.hpp"
#include "instances/current_instance.hpp"

namespace fsb {

bool check_best_solution() {
    bool present[MAX_JOBS] = {};
    // With exactly job_count entries, a job is missing exactly when one occurs
    // twice or an entry is no job of the instance; entries past MAX_JOBS are
    // ignored, and so can never be marked present.
    for (std::int32_t i = 0; i < job_count; ++i)
        if (best_sequence[i] < MAX_JOBS) present[best_sequence[i]] = true;
    bool valid = true;
    for (std::int32_t j = 0; j < job_count; ++j) valid = valid && present[j];
    // Only a valid sequence is evaluated: an entry that is no job of the
    // instance would read past its processing times, and an invalid sequence
    // fails whatever its value.
    const flowtime_t value = valid ? total_flowtime(best_sequence) : 0;
    return valid && value == best_flowtime;
}

}  // namespace fsb

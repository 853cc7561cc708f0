#include "construction/job_ordering.hpp"

namespace fsb {

sort_key ordering_key(const instance& inst, ordering_variant variant, job_t j) {
    const position_t m = inst.machines();
    const proc_time_t* p = inst.times(j);
    std::int32_t total = 0;
    std::int32_t early_weighted = 0;
    for (position_t k = 0; k < m; ++k) {
        total += p[k];
        early_weighted += (m - 1 - k) * p[k];
    }
    // Integer division: truncation here decides which jobs tie. With one
    // machine there is no machine ahead of another and the front term is 0
    // (its weighted sum is 0 as well).
    const std::int32_t front = m > 1 ? 2 * early_weighted / (m - 1) : 0;
    if (variant == ordering_variant::plain) return static_cast<sort_key>(-(total + front));
    // The 16-bit negation of the total (65536 - T, not -T) is what gets
    // weighted: the offset shifts v before its truncation and so decides
    // which jobs receive equal keys.
    const sort_key negated_total = static_cast<sort_key>(-total);
    const double v = 0.35 * negated_total - 0.65 * front;
    return static_cast<sort_key>(static_cast<std::int32_t>(v));
}

void build_job_ordering(const instance& inst, construction_workspace& workspace, ordering_variant variant,
                        job_t* job_ordering) {
    sort_key* keys = workspace.keys();
    const position_t n = inst.jobs();
    for (position_t j = 0; j < n; ++j) {
        keys[j] = ordering_key(inst, variant, static_cast<job_t>(j));
        job_ordering[j] = static_cast<job_t>(j);
    }
    if (n - 1 > 0) sort_by_key(keys, job_ordering, 0, n - 1);
}

}  // namespace fsb

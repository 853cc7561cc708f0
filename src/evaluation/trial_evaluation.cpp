#include "evaluation/trial_evaluation.hpp"

#include "evaluation/evaluation_form.hpp"
#include "evaluation/candidate_scans.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "evaluation/schedule_coupling.hpp"

namespace fsb {

namespace {

flowtime_t plain_insertion_flowtime(const job_t* partial, int length, const job_t* block, int count, int position) {
    sequence trial;
    for (int i = 0; i < position; ++i) trial[i] = partial[i];
    for (int i = 0; i < count; ++i) trial[position + i] = block[i];
    for (int i = position; i < length; ++i) trial[count + i] = partial[i];
    return flowtime_from_position(trial, static_cast<std::uint16_t>(length + count), static_cast<std::uint16_t>(position));
}

flowtime_t plain_exchange_flowtime(const job_t* base, int length, int a, int b) {
    sequence trial;
    for (int i = 0; i < length; ++i) trial[i] = base[i];
    trial[a] = base[b];
    trial[b] = base[a];
    return flowtime_from_position(trial, static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(a < b ? a : b));
}

}  // namespace

flowtime_t insertion_flowtime(const job_t* partial, std::int32_t length, const job_t* block, std::int32_t count,
                              std::int32_t position, flowtime_t bound) {
    return plain_evaluation() ? plain_insertion_flowtime(partial, length, block, count, position)
                              : coupling::insertion_flowtime(partial, length, block, count, position, bound);
}

flowtime_t exchange_flowtime(const job_t* base, std::int32_t length, std::int32_t a, std::int32_t b,
                             flowtime_t bound) {
    return plain_evaluation() ? plain_exchange_flowtime(base, length, a, b)
                              : coupling::exchange_flowtime(base, length, a, b, bound);
}

scan_choice best_insertion(const job_t* partial, std::int32_t length, const job_t* block, std::int32_t count,
                           std::int32_t skip, std::int32_t also_skip, flowtime_t bound) {
    if (!plain_evaluation()) return coupling::best_insertion(partial, length, block, count, skip, also_skip, bound);
    return scan_insertions(length, skip, also_skip, bound, [&](std::int32_t i, flowtime_t) {
        return plain_insertion_flowtime(partial, length, block, count, i);
    });
}

scan_choice best_exchange(const job_t* base, std::int32_t length, std::int32_t p, flowtime_t bound) {
    if (!plain_evaluation()) return coupling::best_exchange(base, length, p, bound);
    return scan_exchanges(length, p, bound,
                          [&](std::int32_t i, flowtime_t) { return plain_exchange_flowtime(base, length, p, i); });
}

}  // namespace fsb

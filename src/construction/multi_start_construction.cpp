#include "construction/multi_start_construction.hpp"

#include "construction/greedy_construction.hpp"
#include "construction/job_ordering.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "evaluation/sequence_moves.hpp"
#include "evaluation/trial_evaluation.hpp"

namespace fsb {

namespace {

// Sequences longer than this keep their head and re-insert only the tail.
constexpr position_t FULL_REINSERTION_MAX_JOBS = 50;
constexpr position_t TAIL_LENGTH = 15;
// Up to this many jobs every job starts one greedy; beyond it, the first
// STARTS_FOR_LARGE_INSTANCES jobs of the ordering do.
constexpr position_t ALL_STARTS_MAX_JOBS = 200;
constexpr position_t STARTS_FOR_LARGE_INSTANCES = 20;

void copy_sequence(const job_t* from, job_t* to, position_t length) {
    for (position_t i = 0; i < length; ++i) to[i] = from[i];
}

position_t start_count(position_t n) { return n <= ALL_STARTS_MAX_JOBS ? n : STARTS_FOR_LARGE_INSTANCES; }

// Starts m, m + T, m + 2T, ... of the team's T members: each keeps the
// best of its own starts, the earliest of equal ones, as the starts one by
// one would; the earliest of the members' equal bests is then theirs.
flowtime_t starts_side_by_side(start_members& members, const job_t* ordering, double greedy_weight, position_t n,
                               job_t* dest) {
    const position_t starts = start_count(n);
    const int team_size = members.size();
    auto build = [&members, ordering, greedy_weight, n, starts, team_size](int m) {
        start_members::member& own = members.at(m);
        own.value = NO_VALUE;
        own.cancelled = false;
        for (position_t s = m; s < starts; s += team_size) {
            job_t* const greedy = own.workspace.built();
            job_t* const reinserted = own.workspace.reinserted();
            const flowtime_t g = greedy_from_first_job(own.cache, own.workspace, greedy_weight, ordering, greedy, s);
            if (own.workspace.cancelled()) {
                own.cancelled = true;
                return;
            }
            const flowtime_t r = reinsert_tail(own.cache, greedy, reinserted);
            const job_t* start_sequence = g < r ? greedy : reinserted;
            const flowtime_t value = g < r ? g : r;
            if (value < own.value) {
                copy_sequence(start_sequence, own.best.data(), n);
                own.value = value;
                own.start = s;
            }
        }
    };
    members.team().run(build);
    const start_members::member* best = nullptr;
    for (int m = 0; m < team_size; ++m) {
        const start_members::member& own = members.at(m);
        // Stopped: a permutation for dest, whatever its value; the
        // replication is dropped.
        if (own.cancelled) {
            copy_sequence(ordering, dest, n);
            return NO_VALUE;
        }
        if (own.value == NO_VALUE) continue;  // a member without a start
        if (best == nullptr || own.value < best->value || (own.value == best->value && own.start < best->start))
            best = &own;
    }
    copy_sequence(best->best.data(), dest, n);
    return best->value;
}

}  // namespace

flowtime_t reinsert_tail(departure_cache& cache, const job_t* src, job_t* dst) {
    const position_t n = cache.inst().jobs();
    position_t k = 1;
    if (n > FULL_REINSERTION_MAX_JOBS) k = n - TAIL_LENGTH;
    copy_sequence(src, dst, k);
    // A single job leaves nothing to insert; its value is still that of dst.
    if (k >= n) return total_flowtime(cache, dst);

    flowtime_t best = NO_VALUE;
    for (; k < n; ++k) {
        build_departure_prefix(cache, dst, k);
        const job_t x = src[k];
        // Appending x costs one row and bounds every trial before it: one
        // of those matters only if it reaches that value (the lowest
        // position wins among equals), so the scan starts just above it. The
        // append itself, tried last, then wins exactly when no earlier trial
        // reached its value, and the scan ends with the lowest value, as when
        // it starts from NO_VALUE (so a position is always found).
        // The trial dst[0..i-1], x, dst[i..k-1] shares its first i jobs with
        // dst, whose rows the prefix holds; only a trial below best matters.
        const flowtime_t appended = insertion_flowtime(cache, dst, k, &x, 1, k, NO_VALUE);
        const scan_choice found = prefix_insertion_scan(cache, dst, k, &x, 1, -1, -1, appended + 1);
        best = found.flowtime;
        // x appended, then moved from there to its place.
        dst[k] = x;
        move_job(dst, k, found.position);
    }
    return best;
}

flowtime_t multi_start_construction(departure_cache& cache, construction_workspace& workspace, double greedy_weight,
                                    job_t* dest, start_members* members) {
    const position_t n = cache.inst().jobs();
    job_t* const ordering = workspace.ordering();
    build_job_ordering(cache.inst(), workspace, ordering_variant::plain, ordering);
    if (members != nullptr && members->active()) return starts_side_by_side(*members, ordering, greedy_weight, n, dest);
    const position_t starts = start_count(n);

    job_t* const greedy = workspace.built();
    job_t* const reinserted = workspace.reinserted();
    flowtime_t best = NO_VALUE;
    for (position_t s = 0; s < starts; ++s) {
        const flowtime_t g = greedy_from_first_job(cache, workspace, greedy_weight, ordering, greedy, s);
        // Stopped: a permutation for dest, whatever its value; the
        // replication is dropped.
        if (workspace.cancelled()) {
            copy_sequence(greedy, dest, n);
            return NO_VALUE;
        }
        const flowtime_t r = reinsert_tail(cache, greedy, reinserted);
        // Re-insertion can make a sequence worse; on a tie it is kept.
        const job_t* start_sequence = g < r ? greedy : reinserted;
        const flowtime_t value = g < r ? g : r;
        if (value < best) {
            copy_sequence(start_sequence, dest, n);
            best = value;
        }
    }
    return best;
}

}  // namespace fsb

#pragma once
// Replication searches for the harness tests: deterministic functions of the
// instance and the seed, so that their results depend only on (instance,
// replication), never on which worker runs them or when.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <thread>
#include <utility>

#include "entry/program_entry.hpp"
#include "evaluation/departure_cache.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "experiment/experiment_options.hpp"
#include "instances/instance.hpp"
#include "instances/random_stream.hpp"
#include "search/search_clock.hpp"
#include "search/solve.hpp"

namespace fsb::testing_support {

// The result of a search whose clock is clock: its times as solve reports
// them, the end read now.
inline solve_result result_of(const search_clock& clock, std::vector<job_t> sequence, flowtime_t flowtime) {
    solve_result result;
    result.sequence = std::move(sequence);
    result.flowtime = flowtime;
    result.time_to_best_ms = clock.best_found_tick() - clock.start_tick();
    result.total_time_ms = clock.now() - clock.start_tick();
    return result;
}

inline flowtime_t flowtime_of(const instance& inst, const std::vector<job_t>& sequence) {
    departure_cache cache(inst, evaluation_form::plain);
    return total_flowtime(cache, sequence.data());
}

// A random permutation drawn from the seed's stream; about one replication
// in four claims a value one too high and so fails its check. The best is
// recorded 1 + (draw % 3) times, so the clock is read that many times
// between the start and the end.
inline solve_result shuffled_search(const instance& inst, const solve_settings& settings) {
    search_clock clock(settings.clock, settings.budget, settings.cancel, settings.on_improvement);
    random_stream rng(settings.seed);
    std::vector<job_t> sequence(static_cast<std::size_t>(inst.jobs()));
    std::iota(sequence.begin(), sequence.end(), job_t{0});
    for (position_t i = inst.jobs() - 1; i > 0; --i) std::swap(sequence[i], sequence[rng.draw() % (i + 1)]);
    const flowtime_t flowtime = flowtime_of(inst, sequence) + (rng.draw() % 4 == 0 ? 1 : 0);
    const int readings = 1 + rng.draw() % 3;
    for (int k = 0; k < readings; ++k) clock.record_best(k, flowtime);
    return result_of(clock, std::move(sequence), flowtime);
}

// A clock that advances 250 ms per reading. Every copy counts its own
// readings, and every replication's clock is a copy of its own, so a
// replication's times depend only on its own readings, whatever ran before
// it or beside it.
inline tick_source quarter_second_per_reading() {
    return [readings = std::uint64_t{0}]() mutable { return 250 * ++readings; };
}

// search run under the tick source clock instead of the one the driver gives.
inline replication_search with_clock(replication_search search, tick_source clock) {
    return
        [search = std::move(search), clock = std::move(clock)](const instance& inst, const solve_settings& settings) {
            solve_settings substituted = settings;
            substituted.clock = clock;
            return search(inst, substituted);
        };
}

// shuffled_search on the clock above: even the times of a run cut short and
// resumed equal those of a whole run.
inline solve_result timed_search(const instance& inst, const solve_settings& settings) {
    return with_clock(shuffled_search, quarter_second_per_reading())(inst, settings);
}

inline bool is_task(const instance& inst, const solve_settings& settings, std::int32_t id, int replication) {
    return inst.benchmark_id() == id && settings.seed == static_cast<std::uint32_t>(FIRST_SEED + replication);
}

// Runs until the run's token ends it, as a real search does at its budget
// tests; cancelled then.
inline solve_result run_until_cancelled(const solve_settings& settings) {
    search_clock clock(settings.clock, settings.budget, settings.cancel);
    while (clock.allows_another_pass(0)) std::this_thread::yield();
    solve_result result;
    result.cancelled = clock.cancelled();
    return result;
}

// timed_search, but replication `replication` of benchmark instance `id`
// sends signal_number to the process and runs until the run cancels it.
inline replication_search interrupting_at(std::int32_t id, int replication, int signal_number) {
    return [=](const instance& inst, const solve_settings& settings) {
        if (!is_task(inst, settings, id, replication)) return timed_search(inst, settings);
        ::kill(::getpid(), signal_number);
        return run_until_cancelled(settings);
    };
}

}  // namespace fsb::testing_support

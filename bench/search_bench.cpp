// The search rows of the evaluation benchmark: the operations of the two
// searches and the whole searches under an iteration budget.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "benchmark_pairs.hpp"
#include "blockinsertion/block_move.hpp"
#include "blockinsertion/referenced_local_search.hpp"
#include "blockinsertion/tosken_program.hpp"
#include "evaluation/departure_cache.hpp"
#include "evaluation/filter_counters.hpp"
#include "evaluation/flowtime_evaluation.hpp"
#include "instances/random_stream.hpp"
#include "population/random_order_search.hpp"
#include "population/relinking.hpp"
#include "programs/program_table.hpp"
#include "search/solve.hpp"

namespace fsb::bench {

namespace {

// A Fisher-Yates shuffle of the jobs 0 to n - 1 from the last index down, taking n - 1 draws. For
// n = 3, index 2 is swapped with one of 0 to 2, then index 1 with one of 0 to 1.
std::vector<job_t> random_permutation(position_t n, random_stream& rng) {
    std::vector<job_t> seq(static_cast<std::size_t>(n));
    std::iota(seq.begin(), seq.end(), job_t{0});
    for (position_t i = n - 1; i > 0; --i) std::swap(seq[i], seq[rng.draw() % (i + 1)]);
    return seq;
}

// One visit per timed unit: the scan of one job's moves, for every job of
// the good sequence in turn.
template <typename Scan>
void time_visits(benchmark::State& state, const std::vector<job_t>& seq, flowtime_t value, Scan scan) {
    // seq must not be empty, since the position wraps modulo n. The sequence is never changed
    // here, so the one value passed in stays its flowtime for every visit, whatever moves the
    // scans find.
    const position_t n = static_cast<position_t>(seq.size());
    position_t p = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(scan(seq.data(), p, value));
        p = (p + 1) % n;
    }
}

// In a counter build, what the filters of the cache's scans did per
// candidate: lane cells computed, those of them in lanes still alive, and
// the candidates left to the scalar evaluation.
void report_filter_counters(benchmark::State& state, departure_cache& cache) {
    // The function is no template, so the code below is compiled in every build, even where this
    // return ends it. The counters' names must therefore exist in both kinds of build.
    if constexpr (!COUNTING_FILTERS) return;
    const std::pair<const char*, const filter_counters*> kinds[] = {
        {"exchange", &cache.scratch().counters().exchanges}, {"insertion", &cache.scratch().counters().insertions}};
    for (const auto& [kind, counted] : kinds) {
        // A kind of scan the row never ran gets no columns, which also keeps the divisions below
        // from dividing by zero.
        if (counted->candidates == 0) continue;
        const double candidates = static_cast<double>(counted->candidates);
        // Each figure is an average per candidate, so rows with different iteration counts compare
        // directly: 800 cells over 100 candidates show as 8.
        state.counters[std::string(kind) + "_cells_issued"] = static_cast<double>(counted->cells_issued) / candidates;
        state.counters[std::string(kind) + "_cells_useful"] = static_cast<double>(counted->cells_useful) / candidates;
        state.counters[std::string(kind) + "_survivors"] = static_cast<double>(counted->survivors) / candidates;
    }
}

// The seed is the same for both forms, so the two rows of a pair start the same search and differ
// in how it evaluates. Settings not assigned here keep their defaults.
solve_settings budget_settings(evaluation_form form, std::int32_t iterations) {
    solve_settings settings;
    settings.seed = 100;
    settings.budget.iterations = iterations;
    settings.form = form;
    return settings;
}

}  // namespace

void register_search_operations() {
    for (const bench_instance& size : SIZES) {
        const bool large = size.id == 110;
        using search = flowtime_t (*)(random_order_search_context&, job_t*, flowtime_t);
        // Both passes have one signature, so a single body times either. The lambda copies the
        // function pointer, because it runs long after this array is gone.
        const std::pair<const char*, search> passes[] = {
            {"random_order_insertion_search", &random_order_insertion_search},
            {"random_order_swap_search", &random_order_swap_search}};
        for (const auto& [name, pass] : passes) {
            register_pair(
                name, size,
                [pass](benchmark::State& state, const instance& inst, evaluation_form form) {
                    departure_cache cache(inst, form);
                    random_stream rng(100);
                    random_order_search_context context(cache, rng);
                    const std::vector<job_t>& start = good_sequence(inst.benchmark_id());
                    std::vector<job_t> seq(start.size());
                    // Computed once outside the timed loop; it holds for each iteration because
                    // each one starts again from the same sequence.
                    const flowtime_t value = total_flowtime(cache, start.data());
                    for (auto _ : state) {
                        // The pass changes seq in place. Without this copy, later iterations would
                        // time a search that starts from an already improved sequence.
                        std::copy(start.begin(), start.end(), seq.begin());
                        // The stream goes back to its seed together with the sequence, so that
                        // iterations repeat the same draws. This needs the context to work on this
                        // very object, so assign to it rather than declaring a new stream here.
                        rng = random_stream(100);
                        benchmark::DoNotOptimize(pass(context, seq.data(), value));
                    }
                    report_filter_counters(state, cache);
                },
                large ? 1 : 0);
        }
        register_pair("relink_toward_best", size,
                      [](benchmark::State& state, const instance& inst, evaluation_form form) {
                          departure_cache cache(inst, form);
                          relinking_workspace work(inst.jobs());
                          const std::vector<job_t>& best = good_sequence(inst.benchmark_id());
                          // The member has a fixed seed of its own, so both forms relink between
                          // the same two sequences.
                          random_stream member_rng(7);
                          const std::vector<job_t> member = random_permutation(inst.jobs(), member_rng);
                          std::vector<job_t> out(best.size());
                          for (auto _ : state) {
                              // Made anew in each iteration, so every relinking begins with the
                              // same draws.
                              random_stream rng(100);
                              benchmark::DoNotOptimize(
                                  relink_toward_best(cache, rng, work, best.data(), member.data(), out.data()));
                          }
                      });
        register_pair("referenced_insertion_visit", size,
                      [](benchmark::State& state, const instance& inst, evaluation_form form) {
                          departure_cache cache(inst, form);
                          const std::vector<job_t>& seq = good_sequence(inst.benchmark_id());
                          // The good sequence also serves as the reference order.
                          referenced_search_context context(cache, seq.data());
                          time_visits(state, seq, total_flowtime(cache, seq.data()),
                                      [&context](const job_t* s, position_t p, flowtime_t value) {
                                          return visit_insertion_scan(context, s, p, value);
                                      });
                          report_filter_counters(state, cache);
                      });
        register_pair("referenced_swap_visit", size,
                      [](benchmark::State& state, const instance& inst, evaluation_form form) {
                          departure_cache cache(inst, form);
                          const std::vector<job_t>& seq = good_sequence(inst.benchmark_id());
                          time_visits(state, seq, total_flowtime(cache, seq.data()),
                                      [&cache](const job_t* s, position_t p, flowtime_t value) {
                                          return visit_exchange_scan(cache, s, p, value);
                                      });
                          report_filter_counters(state, cache);
                      });
        // The source sequence stays as it is and the result goes to out, so every iteration moves
        // a block of the same sequence. The stream is not reset, so the draws differ from one
        // iteration to the next.
        register_pair("block_move", size, [](benchmark::State& state, const instance& inst, evaluation_form form) {
            const tosken_parameters params;
            departure_cache cache(inst, form);
            const std::vector<job_t>& current = good_sequence(inst.benchmark_id());
            std::vector<job_t> out(current.size());
            random_stream rng(100);
            position_t block_size = 1;
            for (auto _ : state) {
                benchmark::DoNotOptimize(
                    block_move(cache, rng, params.block_trial_fraction, current.data(), block_size, out.data()));
                // Cycles through the sizes 1 to largest_block: with a largest block of 3 the row
                // times 1, 2, 3, 1 and so on.
                block_size = block_size % params.largest_block + 1;
            }
        });
    }
}

// Whole searches: one solve of every program of the table with a fixed
// iteration budget, as --iterations runs it. A tosken pass tries every block
// size, so a pass costs about three varnel iterations at 100 x 20; a program
// not named here runs as many steps as varnel.
std::int32_t search_steps(const program& entry, const bench_instance& size) {
    // Tested before the program's name, so at this size tosken too gets a single step.
    if (size.id == 110) return 1;
    return entry.name == "tosken" ? 3 : 10;
}

// The 20x5 size never gets whole searches. The step count is part of the row's name, so tosken at
// 100x20 starts with "tosken_search_3_", followed by the program's plural word for its steps; a
// count of 1 takes the singular.
void register_searches(bool with_large) {
    for (const bench_instance& size : SIZES) {
        if (size.id == 0 || (size.id == 110 && !with_large)) continue;
        for (const program* entry : program_table()) {
            const std::int32_t steps = search_steps(*entry, size);
            register_pair(
                std::string(entry->name) + "_search_" + std::to_string(steps) + "_" +
                    std::string(steps == 1 ? entry->step : entry->steps),
                size,
                [entry, steps](benchmark::State& state, const instance& inst, evaluation_form form) {
                    // The lambda keeps a pointer to the program, so the table's entries must
                    // outlive the registration. The search is made outside the timed loop; only
                    // solve is timed.
                    const replication_search solve = entry->search(entry->defaults());
                    const solve_settings settings = budget_settings(form, steps);
                    for (auto _ : state) benchmark::DoNotOptimize(solve(inst, settings).flowtime);
                },
                1);
        }
    }
}

}  // namespace fsb::bench

// Whole searches in the plain and the fast evaluation form: with the same
// seed and iteration budget they make the same decisions, so they leave the
// same sequences, values and random stream behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "blockinsertion/block_move.hpp"
#include "blockinsertion/reference_sequence.hpp"
#include "blockinsertion/referenced_local_search.hpp"
#include "blockinsertion/tosken_replication.hpp"
#include "construction/greedy_construction.hpp"
#include "construction/multi_start_construction.hpp"
#include "evaluation/evaluation_form.hpp"
#include "harness/replication_result.hpp"
#include "harness/run_clock.hpp"
#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"
#include "population/population.hpp"
#include "population/population_search.hpp"

namespace fsb {
namespace {

// What a run leaves: the result, the members and the next draw of the stream.
struct run_outcome {
    std::vector<job_t> best;
    flowtime_t best_value;
    std::vector<std::vector<job_t>> members;
    int next_draw;
    bool operator==(const run_outcome&) const = default;
};

// The fast form with its AVX2 lanes where the CPU has them, and without
// them, as a CPU without AVX2 runs it.
constexpr evaluation_form FAST_FORMS[] = {evaluation_form::fast, evaluation_form::fast_scalar};

template <typename F>
run_outcome run_in_form(evaluation_form form, int instance, F&& run) {
    const evaluation_form saved = active_evaluation_form;
    active_evaluation_form = form;
    srand(100);
    load_instance(instance);
    run();
    active_evaluation_form = saved;
    run_outcome outcome{std::vector<job_t>(best_sequence, best_sequence + job_count), best_flowtime, {}, rand()};
    for (int k = 0; k < population_size; ++k)
        outcome.members.emplace_back(population[k], population[k] + job_count);
    return outcome;
}

// Every fast form leaves what the plain form leaves.
template <typename F>
void expect_same_in_every_form(int instance, F&& run, const std::string& what) {
    const run_outcome plain = run_in_form(evaluation_form::plain, instance, run);
    for (evaluation_form form : FAST_FORMS)
        EXPECT_EQ(run_in_form(form, instance, run), plain) << what << (form == evaluation_form::fast ? " lanes" : " scalar");
}

TEST(SearchForms, GreedyIsTheSameOnEverySize) {
    for (double weight : {0.35, 0.55}) {
        greedy_weight = weight;
        for (int instance : {0, 11, 22, 33, 44, 55, 66, 77, 88, 99, 101, 112, 123, 134, 145}) {
            load_instance(instance);
            sequence ordering;
            for (int j = 0; j < job_count; ++j) ordering[j] = static_cast<job_t>(job_count - 1 - j);
            for (int start : {0, job_count / 2, job_count - 1}) {
                sequence plain_out, fast_out;
                active_evaluation_form = evaluation_form::plain;
                const flowtime_t plain = greedy_from_first_job(ordering, plain_out, start);
                for (evaluation_form form : FAST_FORMS) {
                    active_evaluation_form = form;
                    ASSERT_EQ(greedy_from_first_job(ordering, fast_out, start), plain) << instance << " " << start;
                    ASSERT_TRUE(std::equal(plain_out, plain_out + job_count, fast_out)) << instance << " " << start;
                }
                active_evaluation_form = evaluation_form::fast;
            }
        }
    }
}

// Equal scores: the lowest job index is placed in both forms, also when the
// candidates share a lane group.
TEST(SearchForms, GreedyTiesGoToTheLowestJob) {
    greedy_weight = 0.55;
    job_count = 11;
    machine_count = 3;
    for (int i = 0; i < 11 * 3; ++i) proc_time[i] = static_cast<proc_time_t>(i % 3 == 1 ? 7 : 4);
    sequence ordering, plain_out, fast_out;
    for (int j = 0; j < 11; ++j) ordering[j] = static_cast<job_t>(j);
    active_evaluation_form = evaluation_form::plain;
    const flowtime_t plain = greedy_from_first_job(ordering, plain_out, 6);
    active_evaluation_form = evaluation_form::fast;
    EXPECT_EQ(greedy_from_first_job(ordering, fast_out, 6), plain);
    EXPECT_EQ(std::vector<job_t>(fast_out, fast_out + 11), (std::vector<job_t>{6, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10}));
    EXPECT_TRUE(std::equal(plain_out, plain_out + 11, fast_out));
}

TEST(SearchForms, MultiStartConstructionIsTheSame) {
    for (double weight : {0.35, 0.55}) {
        greedy_weight = weight;
        for (int instance : {3, 47, 70, 130}) {
            auto construct = [] { best_flowtime = multi_start_construction(best_sequence); };
            expect_same_in_every_form(instance, construct,
                                      "instance " + std::to_string(instance) + " weight " + std::to_string(weight));
        }
    }
}

TEST(SearchForms, PopulationSearchIsTheSame) {
    greedy_weight = 0.35;
    population_size = 6;
    iteration_budget = 2;
    for (int instance : {0, 25, 38, 61}) {
        expect_same_in_every_form(instance, varnel_replication, "instance " + std::to_string(instance));
    }
    iteration_budget = 0;
}

TEST(SearchForms, BlockInsertionSearchIsTheSame) {
    greedy_weight = 0.55;
    iteration_budget = 1;
    for (int instance : {0, 27, 55}) {
        expect_same_in_every_form(instance, tosken_replication, "instance " + std::to_string(instance));
    }
    iteration_budget = 0;
}

// On the larger sizes a whole pass of the plain form is long; one block move
// of every size and one local search from a constructed solution stand in.
TEST(SearchForms, BlockMovesAndReferencedSearchOnLargerSizes) {
    greedy_weight = 0.55;
    for (int instance : {95}) {
        auto step = [] {
            best_flowtime = multi_start_construction(best_sequence);
            std::copy(best_sequence, best_sequence + job_count, reference_sequence);
            sequence candidate;
            for (int block_size = 1; block_size <= 16; block_size += 5) {
                const flowtime_t moved = block_move(block_size, candidate);
                if (moved < best_flowtime) {
                    std::copy(candidate, candidate + job_count, best_sequence);
                    best_flowtime = moved;
                }
            }
            best_flowtime = referenced_local_search(best_sequence, best_flowtime);
        };
        expect_same_in_every_form(instance, step, "instance " + std::to_string(instance));
    }
}

}  // namespace
}  // namespace fsb

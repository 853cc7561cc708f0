#pragma once
// Small fixtures shared by the block-insertion tests.

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "evaluation/evaluation_form.hpp"
#include "instance_fixtures.hpp"
#include "instances/current_instance.hpp"
#include "instances/random_draws.hpp"
#include "types.hpp"

namespace fsb::block_insertion_testing {

inline constexpr evaluation_form BOTH_FORMS[] = {evaluation_form::plain, evaluation_form::fast};

// Runs a scope in one evaluation form and restores the one before.
struct form_scope {
    evaluation_form saved = active_evaluation_form;
    explicit form_scope(evaluation_form form) { active_evaluation_form = form; }
    ~form_scope() { active_evaluation_form = saved; }
    form_scope(const form_scope&) = delete;
    form_scope& operator=(const form_scope&) = delete;
};

using testing_support::set_instance;

// job_count jobs of identical times: every sequence has the same flowtime.
inline void set_identical_jobs(int n, int m, int time) {
    set_instance(n, m, std::vector<int>(static_cast<std::size_t>(n * m), time));
}

// A permutation of 0..job_count-1 shuffled by its own stream, which leaves
// the replication stream as the caller seeded it afterwards.
inline void shuffled_jobs(std::uint32_t seed, job_t* out) {
    const std::uint32_t saved = rand_state;
    std::iota(out, out + job_count, job_t{0});
    srand(seed);
    for (int i = job_count - 1; i > 0; --i) std::swap(out[i], out[rand() % (i + 1)]);
    rand_state = saved;
}

inline std::vector<job_t> first_jobs(const job_t* seq) { return std::vector<job_t>(seq, seq + job_count); }

inline bool is_permutation_of_jobs(const job_t* seq) {
    std::vector<job_t> sorted = first_jobs(seq);
    std::sort(sorted.begin(), sorted.end());
    for (int j = 0; j < job_count; ++j)
        if (sorted[static_cast<std::size_t>(j)] != j) return false;
    return true;
}

// The number of rand() values drawn since the stream stood at state before.
inline int draws_since(std::uint32_t before) {
    const std::uint32_t after = rand_state;
    rand_state = before;
    int count = 0;
    while (rand_state != after && count < 1000000) {
        rand();
        ++count;
    }
    rand_state = after;
    return count;
}

}  // namespace fsb::block_insertion_testing

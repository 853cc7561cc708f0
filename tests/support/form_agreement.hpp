#pragma once
// What a search leaves behind in one evaluation form, to hold the fast forms
// against the plain one: with the same seed and iteration budget they make
// the same decisions, so they leave the same sequences, values and random
// stream behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "evaluation/evaluation_form.hpp"
#include "search/solve.hpp"
#include "types.hpp"

namespace fsb::testing_support {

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
inline constexpr evaluation_form FAST_FORMS[] = {evaluation_form::fast, evaluation_form::fast_scalar};

inline std::string form_name(evaluation_form form) { return form == evaluation_form::fast ? " lanes" : " scalar"; }

inline solve_settings settings_in(evaluation_form form, std::int32_t iterations) {
    solve_settings settings;
    settings.seed = 100;
    settings.budget.iterations = iterations;
    settings.form = form;
    return settings;
}

// Every fast form leaves what the plain form leaves.
inline void expect_same_in_every_form(const std::function<run_outcome(evaluation_form)>& run, const std::string& what) {
    const run_outcome plain = run(evaluation_form::plain);
    for (evaluation_form form : FAST_FORMS) EXPECT_EQ(run(form), plain) << what << form_name(form);
}

}  // namespace fsb::testing_support
